#pragma once
// Pictures, the sound and the movie, and the application's resources that
// yield them by kind and numeric id.
//
// Framework's own (PascalCase): Picture, Transparent, GetPicture; setX sets X. Ours (camelCase): image, drawn.

#include <QColor>
#include <QImage>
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
    // The picture as it was loaded.
    const QImage& image() const { return image_; }
    // The picture as controls draw it: the image itself, or for a
    // transparent picture a copy with its white keyed out (made once).
    const QImage& drawn() const;

private:
    QImage image_;
    mutable QImage keyed_;
    int transparent_ = 0;
};
using PicturePtr = std::shared_ptr<Picture>;

class Sound;
class Movie;
using SoundPtr = std::shared_ptr<Sound>;
using MoviePtr = std::shared_ptr<Movie>;

// The application's own resources: pictures under "pict/<id>.pix", sounds
// under "snd/<id>.wav", movies under "moov/<id>.wav", below the resource root
// (":/" unless a test replaced it).
//
// A .pix picture is ready to show: the four bytes "PIX1", then its width,
// its height and its QImage format (Format_RGB32 or Format_ARGB32), each a
// 32-bit little-endian number, then its rows of 32-bit pixels, top to
// bottom, nothing between them. A picture compiled into the program is
// shown straight from the program's data, without a copy.
class ResourceFork {
public:
    // The application's resource fork; nothing when the root does not exist.
    static std::optional<ResourceFork> application();
    PicturePtr GetPicture(int id) const;  // empty when missing or not a .pix picture
    SoundPtr GetSound(int id) const;      // empty when missing

    static void setRoot(const QString& root);  // empty restores ":/"
    static QString root();
};

// The movie with the given id, from the resources; empty when missing.
MoviePtr GetMovieFromResource(int id);

}  // namespace fw
