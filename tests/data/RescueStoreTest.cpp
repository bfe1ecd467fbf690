#include "data/catalogue/Catalogue.h"
#include "data/catalogue/Paths.h"
#include "data/controls/DataControl.h"
#include "data/rescue/KeptEdits.h"
#include "data/rescue/KeptPlace.h"
#include "data/storage/RoutingProvider.h"
#include "tests/support/Fixture.h"
#include "tests/support/RawConnection.h"
#include "tests/support/SlowShare.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

// Kept text tried again: only where the board works now, never twice, and through a connection that
// may write.
namespace {

const QString kWriteFailed = QStringLiteral("disk I/O error");

TEST(KeptTextRetried, WhatLandedIsNotWrittenTwiceAndTextForAnotherFolderIsOnlyOffered) {
    Fixture now(false), before(false); // the data folder in use, and the one used before Network Setup
    QTemporaryDir home;
    const QString promo = now.dataFile(catalogue::libraryFiles()[0]);
    const QString oldPromo = before.dataFile(catalogue::libraryFiles()[0]);
    now.append(promo, "Main", {{"PromoName", "added"}, {"BodyText", "landed"}});
    now.append(promo, "Main", {{"PromoName", "B"}, {"BodyText", "ours"}});
    before.append(oldPromo, "Main", {{"PromoName", "B"}, {"BodyText", "old"}});
    RoutingProvider provider;
    const auto set = provider.open(promo, catalogue::connectString())->openTable("Main");
    set->moveLast();
    const QByteArray recordB = set->bookmark();

    struct Row {
        const char* what;
        KeptEdit edit; // each reported failure, yet the first two landed
        bool stillKept;
    };
    const Row rows[] = {
        {"an add",
         {promo, "Main", {}, {{"PromoName", "added"}, {"BodyText", "landed"}}, {}, kWriteFailed},
         false},
        {"an update",
         {promo, "Main", recordB, {{"BodyText", "ours"}}, {{"BodyText", "B"}}, kWriteFailed},
         false},
        {"for the old folder",
         {oldPromo, "Main", {}, {{"PromoName", "typed there"}}, {}, kWriteFailed},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KeptEdits kept(home.path() + QStringLiteral("/%1.json").arg(row.what));
        kept.keep(row.edit);
        EXPECT_EQ(kept.retry(provider, catalogue::connectString(), {now.dataFolder(), now.programFolder()}),
                  row.stillKept ? 0 : 1);
        ASSERT_EQ(kept.edits().size(), row.stillKept ? 1 : 0);
        if (row.stillKept) {
            EXPECT_FALSE(kept.edits()[0].conflict);
            EXPECT_TRUE(kept.notice().contains("no longer uses " + before.dataFolder()))
                << kept.notice().toStdString();
        }
        EXPECT_EQ(now.count(promo, "Main"), 2);
        EXPECT_EQ(now.read(promo, "Main", "BodyText", 1), "ours");
        EXPECT_EQ(before.count(oldPromo, "Main"), 1);
    }
}

TEST(KeptTextRetried, NamesItsFileByFolderAndNameAndNeverWritesAPassword) {
    struct Row {
        const char* path;
        const char* folder;
    };
    const Row rows[] = {
        {"postgresql://station:s3cret@db.example:5432/station/Monday.mdb",
         "postgresql://station@db.example:5432/station"},
        {"postgresql://db.example/station?sslmode=require&password=s3cret/Monday.mdb",
         "postgresql://db.example/station?sslmode=require"},
        {"postgresql://db.example/station?password=s3cret/Monday.mdb", "postgresql://db.example/station"},
        {"Z:\\studio\\Data\\Monday.mdb", "Z:/studio/Data"},
    };
    QTemporaryDir home;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        KeptEdits kept(home.path() + QStringLiteral("/kept.json"));
        kept.keep({row.path, "12am", {}, {{"00am", "typed"}}, {}, kWriteFailed});
        EXPECT_EQ(kept.edits().back().folder, row.folder);
        EXPECT_EQ(kept.edits().back().file, "Monday.mdb");
        EXPECT_FALSE(kept.notice().contains("s3cret"));
        ASSERT_TRUE(kept.writtenWithin(5000));
        QFile store(kept.storePath());
        ASSERT_TRUE(store.open(QIODevice::ReadOnly));
        EXPECT_FALSE(store.readAll().contains("s3cret"));
        // The board's own folder text, password and all, is where it is stored.
        EXPECT_TRUE(KeptPlace::of(row.path).isIn(KeptPlace::folderOf(row.path)));
        QFile::remove(kept.storePath());
    }
}

// The real engines, counting what each round of tries opens.
class CountingProvider : public RoutingProvider {
  public:
    std::shared_ptr<Database> open(const QString& path, const QString& connect) override {
        ++opens[paths::fold(path)];
        return RoutingProvider::open(path, connect);
    }
    QMap<QString, int> opens;
};

TEST(KeptTextRetried, ALockedFileCostsOneTryPerRoundHoweverMuchIsKeptForIt) {
    Fixture fx(false);
    QTemporaryDir home;
    const QString monday = paths::fold(fx.dataFile(catalogue::weekdays().front().dayFile));
    const QString promo = paths::fold(fx.dataFile(catalogue::libraryFiles()[0]));
    const QString slot = catalogue::slotFields().front();
    KeptEdits kept(home.path() + QStringLiteral("/kept.json"));
    for (const char* hour : {"12am", "1am", "2am"})
        kept.keep({monday, hour, {}, {{slot, hour}}, {}, kWriteFailed});
    kept.keep({promo, "Main", {}, {{"PromoName", "promo"}}, {}, kWriteFailed});
    CountingProvider provider;
    {
        RawConnection otherStudio(monday);
        otherStudio.exec("BEGIN IMMEDIATE");
        EXPECT_EQ(kept.retry(provider, catalogue::connectString()), 1);
        otherStudio.exec("ROLLBACK");
    }
    EXPECT_EQ(provider.opens.value(monday), 1);
    EXPECT_EQ(provider.opens.value(promo), 1);
    EXPECT_EQ(kept.retry(provider, catalogue::connectString()), 3);
    EXPECT_EQ(fx.read(monday, "2am", slot, fx.count(monday, "2am") - 1), "2am");
}

// Files this test's user may read but not write, as for a presenter outside the station's group; as
// root (who may write anything) the test takes an ordinary user's identity for a while.
class Outsider {
  public:
    Outsider(QStringList folders, QString file) : folders_(std::move(folders)), file_(std::move(file)) {
        letWrite(false);
        becomeIfRoot(kNobody);
    }
    ~Outsider() {
        becomeIfRoot(0);
        letWrite(true);
    }
    Outsider(const Outsider&) = delete;
    Outsider& operator=(const Outsider&) = delete;

    // What a station's administrator does: the share is writable again.
    void shareMadeWritable() {
        becomeIfRoot(0);
        letWrite(true);
        becomeIfRoot(kNobody);
    }

  private:
    static constexpr uid_t kNobody = 65534;
    void becomeIfRoot(uid_t user) const {
        if (asRoot_) {
            EXPECT_EQ(::seteuid(user), 0);
        }
    }
    void letWrite(bool writable) {
        for (const QString& folder : folders_)
            QFile::setPermissions(folder, QFileDevice::Permissions(writable ? 0x7777 : 0x5555));
        QFile::setPermissions(file_, QFileDevice::Permissions(writable ? 0x6666 : 0x4444));
    }
    const bool asRoot_ = ::geteuid() == 0;
    QStringList folders_;
    QString file_;
};

TEST(KeptTextRetried, IsStoredOnceTheShareIsWritableAgainWithoutARestart) {
    Fixture fx(false);
    QTemporaryDir home;
    const QString monday = fx.dataFile(catalogue::weekdays().front().dayFile);
    const QString slot = catalogue::slotFields().front();
    QFile::setPermissions(fx.root(), QFileDevice::Permissions(0x7755));
    QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777));
    {
        Outsider outsider({fx.dataFolder()}, monday);
        RoutingProvider provider;
        KeptEdits kept(home.path() + QStringLiteral("/kept.json"));
        DataControl dc(provider, kept, "Data1");
        dc.setConnect(catalogue::connectString());
        dc.setDatabaseName(monday);
        dc.setRecordSource("12am");
        dc.refresh();
        dc.setFieldText(slot, "typed on a read-only share");
        dc.moveFirst();
        ASSERT_EQ(kept.edits().size(), 1);
        EXPECT_EQ(kept.retry(provider, catalogue::connectString()), 0);

        outsider.shareMadeWritable();
        EXPECT_EQ(kept.retry(provider, catalogue::connectString()), 1) << kept.notice().toStdString();
        EXPECT_TRUE(kept.edits().isEmpty());
    }
    EXPECT_EQ(fx.read(monday, "12am", slot), "typed on a read-only share");
}

// The store's own disk stops answering while a presenter types, sends and keeps text: the board's
// thread goes on at once, and the text is in the store file once the disk answers again.
TEST(KeptTextOnAStoppedDisk, TheBoardIsNotHeldAndTheTextIsInTheFileOnceTheDiskAnswers) {
    QTemporaryDir disk;
    const QString mount =
        QDir::tempPath() + QStringLiteral("/cuepilot-store-disk-%1").arg(QCoreApplication::applicationPid());
    SlowShare share(disk.path(), mount);
    if (!share.available()) GTEST_SKIP() << "needs root, /dev/fuse and python3-fusepy";
    const std::unique_ptr<KeptEdits> kept = KeptEdits::forThisProcess(mount + QStringLiteral("/kept-edits"));
    ASSERT_TRUE(kept->writtenWithin(5000));
    // A store write on the board's thread waited as long as the disk was stopped.
    constexpr qint64 kNotHeldMs = 150;
    const int control = 0; // the data control typing
    const QString monday = QStringLiteral("Z:/studio/Data/Monday.mdb");
    const KeptEdit typed{monday, "12am", {}, {{"00am", "typed while the disk was away"}}, {}, {}};
    const KeptEdit locked{monday, "1am", {}, {{"00am", "kept while the disk was away"}}, {}, "locked"};

    struct Row {
        const char* what;
        std::function<void()> act;
        QString text;
        bool inFile;
    };
    const Row rows[] = {
        {"typed, then sent",
         [&] {
             kept->typing(&control, typed);
             kept->flush();
         },
         "typed while the disk was away", true},
        {"kept", [&] { kept->keep(locked); }, "kept while the disk was away", true},
        {"typing stored", [&] { kept->settled(&control); }, "typed while the disk was away", false},
        {"kept text settled", [&] { kept->settle(KeptEdit(kept->edits().back())); },
         "kept while the disk was away", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        share.hold();
        // Should the board wait for the disk after all, the disk answers again and the test fails
        // instead of hanging.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !done; ++i)
                QThread::msleep(100);
            share.release();
        });
        QElapsedTimer held;
        held.start();
        row.act();
        EXPECT_LT(held.elapsed(), kNotHeldMs);
        // The journal's own round, for what is not flushed, on the board's thread too.
        const int round = KeptEdits::kTypingSavedWithinMs + 50;
        QTest::qWait(round);
        EXPECT_LT(held.elapsed(), round + kNotHeldMs);
        done = true;
        watchdog.join();
        ASSERT_TRUE(kept->writtenWithin(10000));
        QFile store(kept->storePath());
        ASSERT_TRUE(store.open(QIODevice::ReadOnly));
        EXPECT_EQ(store.readAll().contains(row.text.toUtf8()), row.inFile);
    }
    EXPECT_TRUE(kept->edits().isEmpty());
}

} // namespace
