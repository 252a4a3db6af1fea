#pragma once
// The desktop's credential store through QtKeychain: on Linux the Secret
// Service (GNOME Keyring, KWallet) over D-Bus. Passwords are filed under this
// program's service name with the bookmark's name as the account; QtKeychain's
// plain-text fallback stays off, so where no store can be reached every
// operation answers Unavailable and nothing is written anywhere.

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

private:
    // Starts `job`; when it finishes, `take` adds what a successful job gives.
    void start(QKeychain::Job* job, const QString& name, const QObject* context, Done done,
               std::function<void(Reply&)> take = {});

    QString service_;
};

}  // namespace pelgrove
