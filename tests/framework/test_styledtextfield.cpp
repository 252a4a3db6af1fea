// The styled text field: insertions in the selection style at the insertion
// point, plain text only, line breaks, the line limit, the view that follows
// the end, and bursts of insertions shown together.
#include "gui/styledtextfield.h"
#include "gui/window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Hosts one field in a window of its own. The pointer is filled in by CreateControls, so it is
// valid only once the window has built its controls; the fixture reaches it through
// implicitInstance.
class Page : public fw::Window {
public:
    fw::StyledTextField* field = nullptr;

protected:
    void CreateControls() override {
        field = add(new fw::StyledTextField(content()), "field");
        field->setBounds(0, 0, 200, 100);
    }
};

class StyledTextFieldTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Objects handed to deleteLater go only when a DeferredDelete event is delivered, and no
        // event loop runs between tests. Sending those events by hand finishes the release before
        // the next test starts.
        fw::releaseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    fw::StyledTextField& field() { return *fw::implicitInstance<Page>().field; }
    // Runs the event loop until every insertion is in the shown document
    // (its length is the field's), at most 10 s.
    static bool waitUntilShown(fw::StyledTextField& f) {
        QDeadlineTimer deadline(10000);
        // characterCount includes the separator that ends the last block, so an empty document
        // counts 1. With "ab", a break and "cd" it gives 6, against a text length of 5.
        while (documentOf(f)->characterCount() - 1 != f.textLength() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Compared once more, because the loop also ends when the deadline passes.
        return documentOf(f)->characterCount() - 1 == f.textLength();
    }
    // The document of the inner editor, which can lag behind the field's own text until the event
    // loop has run.
    static QTextDocument* documentOf(fw::StyledTextField& f) { return f.findChild<QPlainTextEdit*>()->document(); }
    // Each run of one style as "text|r,g,b|bold".
    static QStringList runs(fw::StyledTextField& f) {
        QStringList out;
        // Fragments never span blocks, so a style that runs across a line break yields one entry
        // for each line.
        for (QTextBlock b = documentOf(f)->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat c = it.fragment().charFormat();
                out << QString("%1|%2,%3,%4|%5")
                           .arg(it.fragment().text())
                           .arg(c.foreground().color().red()).arg(c.foreground().color().green())
                           .arg(c.foreground().color().blue())
                           .arg(c.fontWeight() == QFont::Bold ? "bold" : "plain");
            }
        return out;
    }
};

TEST_F(StyledTextFieldTest, InsertsInTheStyleSetLastAtTheInsertionPoint) {
    fw::StyledTextField& f = field();
    EXPECT_EQ(f.Text(), "");
    f.setSelTextColor(QColor(255, 0, 0));
    f.setSelText("red ");
    f.setSelBold(true);
    f.setSelText("bold red");
    // 4 characters of "red " and 8 of "bold red".
    EXPECT_EQ(f.SelStart(), 12) << "the insertion point follows the text";
    // Position 4 lies right behind "red ". The style set next applies to what is inserted there
    // and leaves the text on both sides as it was.
    f.setSelStart(4);
    f.setSelTextColor(QColor(0, 0, 255));
    f.setSelBold(false);
    f.setSelText("blue ");
    EXPECT_EQ(f.Text(), "red blue bold red");
    EXPECT_EQ(f.textLength(), 17);
    EXPECT_EQ(runs(f), (QStringList{"red |255,0,0|plain", "blue |0,0,255|plain", "bold red|255,0,0|bold"}));
    f.setSelStart(500);
    EXPECT_EQ(f.SelStart(), 17) << "at most the end";
}

TEST_F(StyledTextFieldTest, TakesTextAsPlainTextWithItsLineBreaks) {
    fw::StyledTextField& f = field();
    f.setSelText("<b>not bold</b>&amp;");
    // Three kinds of break in one insertion: CR, LF and the CR LF pair. Each reads back as a
    // single CR, which makes four blocks and counts as one character in the length.
    f.setSelText(QString(QChar(13)) + "cr" + QChar(10) + "lf" + QChar(13) + QChar(10) + "crlf");
    EXPECT_EQ(f.Text(), QString("<b>not bold</b>&amp;") + QChar(13) + "cr" + QChar(13) + "lf" + QChar(13) + "crlf");
    EXPECT_EQ(documentOf(f)->blockCount(), 4);
    EXPECT_EQ(f.textLength(), f.Text().size());
    EXPECT_EQ(runs(f).front(), "<b>not bold</b>&amp;|0,0,0|plain");
}

TEST_F(StyledTextFieldTest, KeepsItsLatestLinesAndTheInsertionPointWithThem) {
    fw::StyledTextField& f = field();
    f.setMaximumLines(3);
    for (const char* line : {"one", "two", "three", "four"}) {
        f.setSelStart(f.textLength());
        // The break comes first, so the field's empty first line stays above "one". After "four"
        // there are five lines, and the limit of three drops the empty one and "one".
        f.setSelText(QString(QChar(13)) + line);
    }
    EXPECT_EQ(f.Text(), QString("two") + QChar(13) + "three" + QChar(13) + "four") << "three lines";
    EXPECT_EQ(f.SelStart(), f.textLength()) << "still at the end after the top lines went";
}

TEST_F(StyledTextFieldTest, TheViewFollowsTheEndUnlessTheReaderScrolledUp) {
    fw::StyledTextField& f = field();
    QScrollBar* bar = f.findChild<QPlainTextEdit*>()->verticalScrollBar();
    for (int i = 0; i < 50; ++i) f.setSelText(QString(QChar(13)) + "line " + QString::number(i));
    ASSERT_TRUE(waitUntilShown(f));
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Away from the bottom, the bar has to keep its value when text is added below.
    bar->setValue(3);
    f.setSelText(QString(QChar(13)) + "more");
    ASSERT_TRUE(waitUntilShown(f));
    EXPECT_EQ(bar->value(), 3) << "a reader further up stays where he is";
}

TEST_F(StyledTextFieldTest, ABurstAtTheEndIsShownWhenTheEventLoopRuns) {
    fw::StyledTextField& f = field();
    f.setMaximumLines(100);
    for (int i = 0; i < 1000; ++i) f.setSelText(QString(QChar(13)) + "line " + QString::number(i));
    // An empty document has one block. The field already holds all insertions, but nothing has let
    // the event loop run yet.
    EXPECT_EQ(documentOf(f)->blockCount(), 1) << "nothing laid out while the handler runs";
    ASSERT_TRUE(waitUntilShown(f));
    EXPECT_EQ(documentOf(f)->blockCount(), 100);
    EXPECT_EQ(documentOf(f)->lastBlock().text(), "line 999");
    EXPECT_EQ(documentOf(f)->firstBlock().text(), "line 900");
}

// Insertions at the end in bursts around the line limit, with several
// styles and lines of several breaks: the text, its length and the styles
// read back exactly as if every insertion had been shown at once.
TEST_F(StyledTextFieldTest, BurstsAroundTheLineLimitReadBackExactly) {
    struct Insertion {
        QString text;
        QColor color;
        bool bold;
    };
    const QString cr(QChar(13)), lf(QChar(10));
    std::vector<Insertion> sequence;
    const QColor colors[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(60, 180, 35)};
    for (int i = 0; i < 260; ++i) {
        QString text = cr + "entry " + QString::number(i);
        if (i % 7 == 0) text += lf + "second line" + cr + lf + "third";  // one insertion, three lines
        // For 0, 77, 154 and 231 both additions apply, and this one extends "third" rather than
        // the entry line.
        if (i % 11 == 0) text += " and more";                           // continues no line of its own
        sequence.push_back({text, colors[i % 3], i % 5 == 0});
    }
    constexpr int kLimit = 40;
    // Insertions between two reads: one at a time, just around the limit, well past it, and all
    // 260 in one go.
    for (const int burst : {1, 13, 39, 40, 41, 97, 260}) {
        SCOPED_TRACE(burst);
        fw::StyledTextField& f = field();
        f.setMaximumLines(kLimit);
        QString all;  // everything inserted, as one text
        for (size_t i = 0; i < sequence.size(); ++i) {
            const Insertion& in = sequence[i];
            f.setSelTextColor(in.color);
            f.setSelBold(in.bold);
            f.setSelStart(f.textLength());
            f.setSelText(in.text);
            // The pair is replaced first; replacing LF alone first would turn CR LF into two
            // breaks.
            all += QString(in.text).replace(cr + lf, cr).replace(lf, cr);
            // Drops lines from the top: with 45 lines mid skips 5, and below the limit max keeps
            // the skip at 0.
            const QString expected = all.split(cr).mid(std::max<qsizetype>(0, all.count(cr) + 1 - kLimit)).join(cr);
            ASSERT_EQ(f.textLength(), expected.size()) << "after insertion " << i;
            ASSERT_EQ(f.SelStart(), f.textLength());
            if ((i + 1) % burst == 0 || i + 1 == sequence.size()) {
                // Even indexes read the text without letting the event loop show it first. The
                // last index, 259, is odd, so the document is complete when its blocks are
                // examined below.
                if (i % 2) {
                    ASSERT_TRUE(waitUntilShown(f));  // shown by the event loop, or else by reading
                }
                ASSERT_EQ(f.Text(), expected) << "after insertion " << i;
            }
        }
        // Every whole entry line has the style of its insertion.
        for (QTextBlock b = documentOf(f)->begin(); b.isValid(); b = b.next()) {
            // "second line" and "third" carry no number that leads back to their insertion.
            if (!b.text().startsWith("entry ")) continue;
            const Insertion& in = sequence[static_cast<size_t>(b.text().section(' ', 1, 1).toInt())];
            const QTextCharFormat format = b.begin().fragment().charFormat();
            EXPECT_EQ(format.foreground().color(), in.color) << b.text().toStdString();
            EXPECT_EQ(format.fontWeight() == QFont::Bold, in.bold) << b.text().toStdString();
        }
        // An insertion inside the text after a burst goes in its place.
        f.setSelStart(0);
        f.setSelText("start ");
        EXPECT_TRUE(f.Text().startsWith("start ")) << f.Text().left(30).toStdString();
        EXPECT_EQ(f.textLength(), f.Text().size());
        EXPECT_EQ(f.SelStart(), 6);
        // Gives the next burst size a new, empty field; f must not be used after this.
        fw::releaseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
