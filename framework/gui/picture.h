#pragma once
// Pictures, the sound and the movie, and the application's resources that
// yield them by kind and numeric id.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>
#include <optional>

namespace fw {

// A picture shared by every control that shows it; identity tells kinds apart.
class Picture {
public:
    explicit Picture(QImage image);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // 1: pure white pixels are drawn see-through. Set once, shared by all users.
    int Transparent() const { return transparent_; }
    void setTransparent(int value);
    const QPixmap& pixmap() const;
    const QImage& image() const { return image_; }

private:
    QImage image_;
    mutable QPixmap pixmap_;
    int transparent_ = 0;
};
using PicturePtr = std::shared_ptr<Picture>;

class Sound;
class Movie;
using SoundPtr = std::shared_ptr<Sound>;
using MoviePtr = std::shared_ptr<Movie>;

// The application's own resources: pictures under "pict/<id>.png", sounds
// under "snd/<id>.wav", movies under "moov/<id>.wav", below the resource root
// (":/" unless a test replaced it).
class ResourceFork {
public:
    // The application's resource fork; nothing when the root does not exist.
    static std::optional<ResourceFork> application();
    PicturePtr GetPicture(int id) const;  // empty when missing
    SoundPtr GetSound(int id) const;      // empty when missing

    static void setRoot(const QString& root);  // empty restores ":/"
    static QString root();
};

// The movie with the given id, from the resources; empty when missing.
MoviePtr GetMovieFromResource(int id);

}  // namespace fw
