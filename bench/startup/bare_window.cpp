// The floor that the start-up benchmark measures the programs against: a bare
// Qt window of the board window's size holding 437 picture labels in the
// board's places, walls on the top row and the left column, ground
// elsewhere, and nothing more: no menu, no text, no resources.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1000, 650);
    QPixmap wall(32, 32), ground(32, 32);
    wall.fill(Qt::darkGray);
    ground.fill(Qt::darkGreen);
    constexpr int kColumns = 23, kCells = 437, kCellSize = 32;
    for (int i = 0; i < kCells; ++i) {
        auto* cell = new QLabel(&window);
        cell->setGeometry(20 + kCellSize * (i % kColumns), 20 + kCellSize * (i / kColumns), kCellSize, kCellSize);
        cell->setPixmap(i < kColumns || i % kColumns == 0 ? wall : ground);
    }
    window.show();
    return app.exec();
}
