#pragma once
// What may lie where a save wants to write, other than a regular file: a
// FIFO, a socket, a folder, a device, links to the last two, and a link whose
// target is missing. Made in a test's temporary folder; looked at again after
// the save to show that it is exactly as it was.
//
// A device is a node with the numbers of /dev/null made beside the file, so
// that a save that wrongly replaced it harms nothing. Where no node may be
// made (no right to), a non-superuser links to /dev/null itself, which it
// could not replace anyway; the superuser leaves the device cases out, never
// risking the real one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace special {

enum class Kind { Fifo, Socket, Folder, Device, LinkToDevice, LinkToFolder, DanglingLink };

struct Case {
    Kind kind;
    const char* what;
};
inline constexpr Case kCases[] = {
    {Kind::Fifo, "a FIFO"},
    {Kind::Socket, "a socket"},
    {Kind::Folder, "a folder"},
    {Kind::Device, "a device"},
    {Kind::LinkToDevice, "a link to a device"},
    {Kind::LinkToFolder, "a link to a folder"},
    {Kind::DanglingLink, "a link whose target is missing"},
};

// A node with /dev/null's numbers at `path`, or else (see above) a path to a
// device; empty when there may be none.
inline QString device(const QString& path) {
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) return path;
    return ::geteuid() == 0 ? QString() : QStringLiteral("/dev/null");
}

inline bool symlinkTo(const QString& target, const QString& path) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// Makes `kind` at `path` (helpers beside it get names that begin with
// `path`'s own). False only for a device where there may be none (see
// above): leave that case out. Any other failure fails the test.
inline bool make(Kind kind, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    bool made = false;
    switch (kind) {
    case Kind::Fifo: made = ::mkfifo(native.constData(), 0644) == 0; break;
    case Kind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd >= 0 && native.size() < static_cast<qsizetype>(sizeof address.sun_path)) {
            std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
            made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        }
        if (fd >= 0) ::close(fd);  // the node stays
        break;
    }
    case Kind::Folder: made = QDir().mkdir(path); break;
    case Kind::Device:
        if (device(path) != path) return false;  // no node of our own here
        made = true;
        break;
    case Kind::LinkToDevice: {
        const QString target = device(path + QStringLiteral(".device"));
        if (target.isEmpty()) return false;
        made = symlinkTo(target, path);
        break;
    }
    case Kind::LinkToFolder:
        made = QDir().mkdir(path + QStringLiteral(".folder")) && symlinkTo(path + QStringLiteral(".folder"), path);
        break;
    case Kind::DanglingLink: made = symlinkTo(path + QStringLiteral(".gone"), path); break;
    }
    EXPECT_TRUE(made) << "cannot make " << path.toStdString() << ": " << std::strerror(errno);
    return made;
}

// What lies at a path, as the file system tells it without following a link.
struct Node {
    bool exists = false;
    mode_t type = 0;
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray linkText;
    friend bool operator==(const Node&, const Node&) = default;
};

inline Node at(const QString& path) {
    Node n;
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0) return n;
    n.exists = true;
    n.type = st.st_mode & S_IFMT;
    n.device = st.st_rdev;
    n.inode = st.st_ino;
    if (S_ISLNK(st.st_mode)) {
        char buffer[4096];
        const ssize_t length = ::readlink(native.constData(), buffer, sizeof buffer);
        if (length > 0) n.linkText = QByteArray(buffer, length);
    }
    return n;
}

inline void PrintTo(const Node& n, std::ostream* os) {
    if (!n.exists) {
        *os << "nothing";
        return;
    }
    *os << "type " << std::oct << int(n.type) << std::dec << " inode " << n.inode;
    if (!n.linkText.isEmpty()) *os << " link to '" << n.linkText.toStdString() << "'";
}

// Everything in a folder, hidden entries too, with what each one is: a save
// that wrote nothing leaves it exactly as it was, with no stray file.
inline std::vector<std::pair<std::string, Node>> folder(const QString& path) {
    std::vector<std::pair<std::string, Node>> entries;
    for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name))
        entries.emplace_back(name.toStdString(), at(QDir(path).filePath(name)));
    return entries;
}

// While it lives, this thread cannot read a file that its permissions deny
// it: the superuser's right to read and write any file is set aside (and then
// given back), so that "no permission" can be tried as root too.
class PermissionsBind {
public:
    PermissionsBind() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionsBind() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// Runs `save(path)` once for each case, with `path` the place `name` in a
// fresh folder where the case's file stands, and checks after each that the
// folder is exactly as it was. A case that cannot be made here is left out.
template <class Save>
void forEachInPlaceOf(const QString& name, Save save) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir place;
        ASSERT_TRUE(place.isValid());
        const QString path = place.filePath(name);
        if (!make(c.kind, path)) continue;
        const auto before = folder(place.path());
        save(path);
        EXPECT_EQ(folder(place.path()), before) << "nothing is written or replaced";
    }
}

}  // namespace special
