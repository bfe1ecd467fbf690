#include "data/catalogue/Catalogue.h"
#include "data/catalogue/Paths.h"
#include "data/history/HistorySource.h"
#include "data/sharing/HistoryRestore.h"
#include "data/storage/PgConnection.h"
#include "data/storage/RoutingProvider.h"
#include "data/storage/StorageError.h"
#include "tests/support/Fixture.h"
#include "tests/support/TestServer.h"
#include "tools/ContentCopy.h"
#include "tools/Installation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every record of every content file's tables, fields in order, null shown apart from empty.
QStringList contentOf(const QString& folder) {
    RoutingProvider provider;
    QStringList out;
    for (const catalogue::FileSpec& file : catalogue::files()) {
        if (file.folder != catalogue::Folder::Data) continue;
        auto db = provider.open(folder + file.constant, catalogue::connectString());
        for (const catalogue::TableSpec& table : file.tables) {
            auto rs = db->openTable(table.name);
            out << file.constant + "/" + rs->tableName() + ": " + rs->fieldNames().join(",");
            if (rs->recordCount() == 0) continue;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                QStringList values;
                for (const QString& f : rs->fieldNames()) {
                    const QVariant v = rs->value(f);
                    values << (v.isNull() ? QStringLiteral("<null>") : "'" + v.toString() + "'");
                }
                out << values.join(",");
            }
        }
    }
    return out;
}

// Every entry of every content file's history, oldest first, all but its number.
QStringList historyOf(const QString& folder) {
    RoutingProvider provider;
    QStringList out;
    for (const catalogue::FileSpec& file : catalogue::files()) {
        if (file.folder != catalogue::Folder::Data) continue;
        auto db = provider.open(folder + file.constant, catalogue::connectString());
        auto& history = dynamic_cast<HistorySource&>(*db);
        if (!history.keepsHistory()) continue;
        for (const HistoryEntry& e : history.historyEntries(HistoryFilter()))
            out.prepend(QStringList{file.constant, e.at.toString(Qt::ISODateWithMs), e.computer, e.user,
                                    e.table, QString::number(e.record), kindName(e.kind), e.field,
                                    shownValue(e.before), shownValue(e.after)}
                            .join("|"));
    }
    return out;
}

TEST(ServerTools, InitMakesEveryContentFileAndTheRoleMayOnlyReadAndWriteRecords) {
    TestServer& server = TestServer::shared();
    const TestServer::Database db = server.createDatabase(TestServer::Content::Empty);
    installation::Options o;
    o.dataFolder = db.adminAddress;
    const installation::Report report = installation::create(o);
    EXPECT_EQ(report.created.size(), 38);

    RoutingProvider station;
    for (const catalogue::FileSpec& f : catalogue::files() + QVector{catalogue::airedFile()}) {
        if (f.folder != catalogue::Folder::Data) continue;
        auto file = station.open(db.address + f.constant, catalogue::connectString());
        for (const catalogue::TableSpec& t : f.tables) {
            auto rs = file->openTable(t.name);
            EXPECT_EQ(rs->fieldNames(), t.fields) << f.constant.toStdString() << " " << t.name.toStdString();
            EXPECT_EQ(rs->recordCount(), t.records == catalogue::Records::Single ? 1 : 0)
                << f.constant.toStdString() << " " << t.name.toStdString();
        }
    }
    PgConnection role({db.address, PostgresProvider::kDefaultRole, catalogue::kPassword});
    role.exec(R"(UPDATE "Monday.mdb"."12am" SET "00am" = 'role writes')");
    EXPECT_THROW(role.exec(R"(CREATE TABLE "Monday.mdb"."Extra" (x text))"), StorageError);
    EXPECT_THROW(role.exec(R"(DROP TABLE "Monday.mdb"."12am")"), StorageError);
    EXPECT_THROW(role.exec(R"(ALTER TABLE "Promo.mdb"."Main" ADD COLUMN x text)"), StorageError);
    EXPECT_THROW(role.exec(R"(CREATE SCHEMA "Planted.mdb")"), StorageError);

    // Run again: nothing is made twice or overwritten.
    const installation::Report again = installation::create(o);
    EXPECT_TRUE(again.created.isEmpty());
    EXPECT_EQ(again.skipped.size(), 38);
    EXPECT_EQ(station.open(db.address + "\\Monday.mdb", catalogue::connectString())
                  ->openTable("12am")
                  ->value("00am")
                  .toString(),
              "role writes");

    // A role that is not there is never made: the file it was to be granted is not made either.
    const TestServer::Database other = server.createDatabase(TestServer::Content::Empty);
    o.dataFolder = other.adminAddress;
    o.serverRole = "nobody_here";
    try {
        installation::create(o);
        ADD_FAILURE() << "granted a role that does not exist";
    } catch (const StorageError& e) {
        EXPECT_TRUE(e.message().contains("role \"nobody_here\" does not exist")) << e.what();
    }
    EXPECT_THROW(station.open(other.address + "\\Monday.mdb", catalogue::connectString()), StorageError);
}

// A folder to a server and back: the same tables, fields and records in the same order, with
// empty texts and nulls as they were.
TEST(ServerTools, CopyingTheDemoFolderToAServerAndBackLosesNothing) {
    Fixture fx(true);
    const QString promo = fx.dataFile(catalogue::libraryFiles()[0]);
    fx.append(promo, "Main", {{"PromoName", ""}, {"BodyText", "only a body"}});
    // History to carry: a changed field, and a deleted record whose key leaves a gap.
    fx.write(promo, "Main", "BodyText", "changed");
    const QStringList beforeDelete = contentOf(fx.dataFolder());
    {
        RoutingProvider studio;
        auto rs = studio.open(promo, catalogue::connectString())->openTable("Main");
        rs->moveFirst();
        rs->moveNext();
        rs->deleteCurrent();
    }
    const QStringList original = contentOf(fx.dataFolder());
    ASSERT_TRUE(original.join("\n").contains("<null>"));
    ASSERT_TRUE(original.join("\n").contains("'',"));
    const QStringList history = historyOf(fx.dataFolder());
    ASSERT_FALSE(history.filter("|" + kindName(ChangeKind::Delete) + "|").isEmpty());

    const TestServer::Database db = TestServer::shared().createDatabase(TestServer::Content::Empty);
    const contentcopy::Report up = contentcopy::copy(fx.dataFolder(), db.adminAddress);
    EXPECT_EQ(up.copied.size(), 37);
    EXPECT_TRUE(up.failed.isEmpty()) << up.failed.join("\n").toStdString();
    EXPECT_EQ(contentOf(db.address), original);
    EXPECT_EQ(historyOf(db.address), history);

    QTemporaryDir back;
    const contentcopy::Report down = contentcopy::copy(db.address, back.path() + "/Data");
    EXPECT_EQ(down.copied.size(), 37);
    EXPECT_EQ(contentOf(back.path() + "/Data"), original);
    EXPECT_EQ(historyOf(back.path() + "/Data"), history);

    // On either end the deleted record comes back in its place, and a new one goes after the last.
    RoutingProvider station;
    for (const QString& folder : {db.address, back.path() + "/Data"}) {
        auto file = station.open(folder + catalogue::libraryFiles()[0], catalogue::connectString());
        HistoryFilter deletes;
        deletes.table = "Main";
        for (const HistoryEntry& e : dynamic_cast<HistorySource&>(*file).historyEntries(deletes))
            if (e.kind == ChangeKind::Delete) {
                history::restoreEntry(*file, e);
                break;
            }
        EXPECT_EQ(contentOf(folder), beforeDelete) << folder.toStdString();
        auto rs = file->openTable("Main");
        rs->append({{"PromoName", "new"}});
        rs->moveLast();
        EXPECT_EQ(rs->value("PromoName").toString(), "new") << folder.toStdString();
    }

    // Nothing is copied over what is there.
    const contentcopy::Report again = contentcopy::copy(fx.dataFolder(), db.adminAddress);
    EXPECT_TRUE(again.copied.isEmpty());
    EXPECT_EQ(again.skipped.size(), 37);
}

// A record edited and deleted, then the content copied to a server and from there to a folder
// before anything was added: on either end a new record gets a key of its own, so the deleted
// record's edits and the record itself come back under its key without touching the new one.
TEST(ServerTools, KeysTravelWithTheContentSoNoKeyIsGivenTwice) {
    Fixture fx(true);
    const QString promo = catalogue::libraryFiles()[0];
    fx.append(fx.dataFile(promo), "Main", {{"PromoName", "gone"}});
    RoutingProvider station;
    qint64 gone = 0;
    {
        auto rs = station.open(fx.dataFile(promo), catalogue::connectString())->openTable("Main");
        rs->moveLast();
        gone = rs->bookmark().toLongLong();
        rs->updateCurrent({{"BodyText", "gone's text"}}, {});
        rs->deleteCurrent();
    }
    const TestServer::Database db = TestServer::shared().createDatabase(TestServer::Content::Empty);
    ASSERT_TRUE(contentcopy::copy(fx.dataFolder(), db.adminAddress).failed.isEmpty());
    QTemporaryDir back;
    ASSERT_TRUE(contentcopy::copy(db.address, back.path() + "/Data").failed.isEmpty());

    for (const QString& folder : {db.address, back.path() + "/Data", fx.dataFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        auto file = station.open(folder + promo, catalogue::connectString());
        auto rs = file->openTable("Main");
        rs->append({{"PromoName", "new"}});
        rs->moveLast();
        const qint64 added = rs->bookmark().toLongLong();
        EXPECT_GT(added, gone);
        HistoryFilter edits;
        edits.table = "Main";
        edits.record = gone;
        const QVector<HistoryEntry> kept = dynamic_cast<HistorySource&>(*file).historyEntries(edits);
        ASSERT_FALSE(kept.isEmpty());
        history::restoreDeletedRecord(*file, "Main", gone);
        for (const HistoryEntry& e : kept)
            if (e.kind == ChangeKind::Update) history::restoreField(*file, e, true);
        rs = file->openTable("Main");
        rs->setBookmark(QByteArray::number(gone));
        EXPECT_EQ(rs->value("PromoName").toString(), "gone");
        EXPECT_EQ(rs->value("BodyText").toString(), "gone's text");
        rs->setBookmark(QByteArray::number(added));
        EXPECT_EQ(rs->value("PromoName").toString(), "new");
        EXPECT_TRUE(rs->value("BodyText").isNull());
    }
}

} // namespace

namespace {

// What the tools print about a server: the address without the password in it, the rest as it was.
TEST(ServerTools, AddressesArePrintedWithoutTheirPassword) {
    const struct {
        const char* given;
        const char* printed;
    } cases[] = {
        {"postgresql://me:s3cret@db.example:5432/station", "postgresql://me@db.example:5432/station"},
        {"postgres://me:s3cret@db/station/Monday.mdb", "postgres://me@db/station/Monday.mdb"},
        {"postgresql://db/station?password=s3cret", "postgresql://db/station"},
        {"postgresql://db/station?password=s3cret&sslmode=require",
         "postgresql://db/station?sslmode=require"},
        {"postgresql://db/station?sslmode=require&PASSWORD=s3cret",
         "postgresql://db/station?sslmode=require"},
        {"copy of postgresql://me:s3cret@db/station failed: is it up?",
         "copy of postgresql://me@db/station failed: is it up?"},
        {"postgresql://me@db/station", "postgresql://me@db/station"},
        {"/srv/studio/me:you@home/Data", "/srv/studio/me:you@home/Data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::withoutPassword(QString::fromUtf8(c.given)), QString::fromUtf8(c.printed))
            << c.given;
}

} // namespace
