#pragma once
// What every credential store does, checked the same way on the one in
// memory and on the desktop's: answers come later from the event loop, once;
// a password reads back exactly as filed, under exactly its name; a removal
// of nothing is fine; an answer for a destroyed context is dropped.

#include "lobby/bookmarks/credentialstore.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pelgrove::testing {

constexpr int kPatience = 20000;  // ms the store may take to answer

using Reply = CredentialStore::Reply;
using Status = CredentialStore::Status;

// Runs `op` with a `done` and returns the one answer it gets.
template <class Op>
Reply answerOf(Op op) {
    std::optional<Reply> got;
    int answers = 0;
    op([&](const Reply& reply) {
        got = reply;
        ++answers;
    });
    EXPECT_FALSE(got) << "answered inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kPatience)) << "no answer";
    EXPECT_LE(answers, 1);
    return got.value_or(Reply{Status::Unavailable, QStringLiteral("<no answer>")});
}

inline Reply readOf(CredentialStore& store, const QString& name) {
    return answerOf([&](CredentialStore::Done done) { store.read(name, nullptr, std::move(done)); });
}
inline Status writeOf(CredentialStore& store, const QString& name, const QString& password) {
    return answerOf([&](CredentialStore::Done done) { store.write(name, password, nullptr, std::move(done)); }).status;
}
inline Status removeOf(CredentialStore& store, const QString& name) {
    return answerOf([&](CredentialStore::Done done) { store.remove(name, nullptr, std::move(done)); }).status;
}

inline void expectFiled(CredentialStore& store, const QString& name, const QString& password) {
    const Reply reply = readOf(store, name);
    EXPECT_EQ(reply.status, Status::Ok) << qPrintable(name);
    EXPECT_EQ(reply.password, password) << qPrintable(name);
}

inline void checkStoreContract(CredentialStore& store) {
    EXPECT_EQ(readOf(store, QStringLiteral("never filed")).status, Status::NotFound);

    ASSERT_EQ(writeOf(store, QStringLiteral("Home"), QStringLiteral("first")), Status::Ok);
    expectFiled(store, QStringLiteral("Home"), QStringLiteral("first"));
    ASSERT_EQ(writeOf(store, QStringLiteral("Home"), QStringLiteral("second")), Status::Ok);
    expectFiled(store, QStringLiteral("Home"), QStringLiteral("second"));

    // Names and passwords as they come: blanks, ":" and "/", "%" and "#",
    // letters beyond ASCII, a line break; names differ in letter case only.
    const QString odd = QString::fromUtf8("p%ß#\n \"'");
    for (const QString& name : QStringList{QStringLiteral(" "), QStringLiteral("host:4021/x"), QString::fromUtf8("Ünïcode"),
                                QStringLiteral("home")})
        ASSERT_EQ(writeOf(store, name, odd + name), Status::Ok) << qPrintable(name);
    for (const QString& name : QStringList{QStringLiteral(" "), QStringLiteral("host:4021/x"), QString::fromUtf8("Ünïcode"),
                                QStringLiteral("home")})
        expectFiled(store, name, odd + name);
    expectFiled(store, QStringLiteral("Home"), QStringLiteral("second"));

    EXPECT_EQ(removeOf(store, QStringLiteral("Home")), Status::Ok);
    EXPECT_EQ(readOf(store, QStringLiteral("Home")).status, Status::NotFound);
    EXPECT_EQ(removeOf(store, QStringLiteral("Home")), Status::Ok) << "removing nothing is fine";
    expectFiled(store, QStringLiteral("home"), odd + QStringLiteral("home"));

    // A context destroyed before the answer: nothing reaches its callback.
    // The store answers in order, so once a later call has its answer, the
    // dropped one would have come before.
    bool called = false;
    {
        QObject context;
        store.read(QStringLiteral("home"), &context, [&](const Reply&) { called = true; });
    }
    EXPECT_EQ(readOf(store, QStringLiteral(" ")).status, Status::Ok);
    EXPECT_FALSE(called);
}

}  // namespace pelgrove::testing
