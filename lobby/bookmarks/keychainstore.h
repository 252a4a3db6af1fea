#pragma once
// The desktop's credential store through QtKeychain: on Linux the Secret
// Service (GNOME Keyring, KWallet) over D-Bus. Passwords are filed under this
// program's service name with the bookmark's name as the account (on the
// Secret Service: the attributes server and user), and each item is labelled
// with both (labelFor), so that a keyring viewer tells them apart;
// QtKeychain's plain-text fallback stays off, so where no store can be
// reached every operation answers Unavailable and nothing is written
// anywhere.

#include "credentialstore.h"

namespace QKeychain {
class Job;
}

namespace pelgrove {

class KeychainStore : public CredentialStore {
public:
    // The service name every password of this program is filed under.
    static constexpr const char* serviceName = "Pelgrove Bookmarks";

    explicit KeychainStore(QString service = QString::fromLatin1(serviceName));

    void write(const QString& name, const QString& password, const QObject* context = nullptr,
               Done done = {}) override;
    void read(const QString& name, const QObject* context, Done done) override;
    void remove(const QString& name, const QObject* context = nullptr, Done done = {}) override;

    // The label of the item that holds the password of bookmark `name`:
    // "Pelgrove Bookmarks: " and the name.
    QString labelFor(const QString& name) const;

private:
    // Starts `job` on the password filed under `name`; its answer is handed
    // to `done` from the event loop.
    void start(QKeychain::Job* job, const QString& name, const QObject* context, Done done);

    QString service_;
};

}  // namespace pelgrove
