#pragma once
// Where bookmark passwords are kept: a store of passwords filed under names
// (a bookmark's file name), behind an interface of our own. The program uses
// the desktop's credential store (KeychainStore); tests use the one in
// memory. A password never goes into a file or a log.
//
// Every operation returns at once and answers once, later, from the event
// loop (never from inside the call), so no caller ever waits on the store.
// An answer whose `context` was destroyed in the meantime is dropped.

#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace pelgrove {

class CredentialStore {
public:
    enum class Status {
        Ok,           // done; a read found a password
        NotFound,     // a read found no password under that name
        Unavailable,  // no store could be reached, or it refused: nothing was done
    };
    struct Reply {
        Status status = Status::Unavailable;
        QString password;  // what a read found
    };
    using Done = std::function<void(const Reply&)>;

    virtual ~CredentialStore() = default;

    // Files `password` under `name`, replacing one filed there before.
    virtual void write(const QString& name, const QString& password, const QObject* context = nullptr,
                       Done done = {}) = 0;
    virtual void read(const QString& name, const QObject* context, Done done) = 0;
    // Deletes the password filed under `name`; Ok when there was none.
    virtual void remove(const QString& name, const QObject* context = nullptr, Done done = {}) = 0;

protected:
    // Hands `reply` to `done` from the event loop, unless `context` is gone.
    static void answer(const QObject* context, Done done, Reply reply);
};

// The program's store: the desktop's, unless a test installed another.
CredentialStore& credentialStore();
// Installs `store` as the program's store (tests; not owned); nullptr
// restores the desktop's.
void setCredentialStore(CredentialStore* store);

// Passwords in memory, for tests. When made unreachable it answers every
// operation with Unavailable and changes nothing, like a machine without a
// credential store.
class MemoryCredentialStore : public CredentialStore {
public:
    void write(const QString& name, const QString& password, const QObject* context = nullptr,
               Done done = {}) override;
    void read(const QString& name, const QObject* context, Done done) override;
    void remove(const QString& name, const QObject* context = nullptr, Done done = {}) override;

    void setReachable(bool reachable) { reachable_ = reachable; }
    // What is filed now, as the store's owner sees it.
    const std::map<QString, QString>& passwords() const { return passwords_; }

private:
    std::map<QString, QString> passwords_;
    bool reachable_ = true;
};

}  // namespace pelgrove
