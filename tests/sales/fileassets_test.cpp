// Customer-file uploads and documents: the two pickers with their limits on what was read, the upload
// body, and a stored document written under the private folder and handed to the system's viewer.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

#include "core/net/errors.h"
#include "sales/fileassets.h"
#include "support/awaittask.h"
#include "support/sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Puts a ScriptedFileDialogs into AppServices, so the pickers read the paths the test queues
// instead of asking a person. It also holds a temporary folder for the files those paths name.
struct PickFixture {
    PickFixture() { services.setFileDialogs(dialogs); }
    // Writes a file of exactly size bytes of 'x' into the temporary folder and returns its path,
    // so a limit can be tested at its exact edge. The results of open and write are not checked.
    QString write(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return path;
    }
    // Each push onto openAnswers is the list of paths that one open dialog returns. openCalls
    // keeps what each call asked for, such as its filter name.
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    AppServices services;
    // QTemporaryDir removes itself, and every file written into it, when the fixture is destroyed.
    QTemporaryDir dir;
};

// Runs the callable and returns the message of an ApiError it throws, or an empty string if it
// returns normally. Other exception types pass through to the test. Since an empty result means
// success, callers compare it against a non-empty expected message.
QString apiErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const ApiError& e) {
        return e.message();
    }
    return {};
}

// An id of 8-4-4-4-12 lowercase hex digits, the shape that isAssetId is checked against below.
const QString kAssetId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

}  // namespace

// The dialog returns three files and only the first is taken. 8388608 bytes is 8 × 1024 × 1024,
// the largest size accepted. 8388609 bytes, one byte more, is refused by both pickers, each with
// its own message. The two pickers also ask with different filters: the document picker allows pdf
// and four image extensions, and the photo picker allows six image extensions, including bmp and
// gif.
TEST(FileAssetsTest, PickersTakeTheFirstFileUpToEightMebibytes) {
    PickFixture f;
    f.dialogs->openAnswers.push_back(
        {f.write("slip.pdf", 8388608), f.write("b.pdf", 1), f.write("c.pdf", 1)});
    // awaitTask runs the asynchronous pick to completion. A nullopt result means nothing was
    // picked, which is why has_value is asserted before the fields are read.
    const std::optional<FilePayload> document = awaitTask(pickDocumentFile(f.services));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->name, QStringLiteral("slip.pdf"));
    EXPECT_EQ(document->bytes.size(), 8388608);
    EXPECT_EQ(f.dialogs->openCalls.at(0).filterName,
              QStringLiteral("Files (*.pdf,*.jpg,*.jpeg,*.png,*.webp)"));

    // Each pick consumes the next queued answer, so this one-file list is what the second call
    // sees.
    f.dialogs->openAnswers.push_back({f.write("big.pdf", 8388609)});
    // The result is discarded with (void), since only the message of the thrown ApiError matters
    // here.
    EXPECT_EQ(apiErrorOf([&] { (void)awaitTask(pickDocumentFile(f.services)); }),
              QStringLiteral("Belge en fazla 8 MB olabilir."));
    f.dialogs->openAnswers.push_back({f.write("big.jpg", 8388609)});
    EXPECT_EQ(apiErrorOf([&] { (void)awaitTask(pickPhotoFile(f.services)); }),
              QStringLiteral("Fotoğraf en fazla 8 MB olabilir."));
    // back() is the call made by pickPhotoFile just above, the latest one recorded.
    EXPECT_EQ(f.dialogs->openCalls.back().filterName,
              QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png,*.webp)"));
    // Cancelled: nothing.
    EXPECT_EQ(awaitTask(pickPhotoFile(f.services)), std::nullopt);
}

// Both bodies are compared as compact JSON text, so key order is checked along with a null
// receiptId when none is given. The file content goes as base64: "abc" becomes "YWJj".
TEST(FileAssetsTest, UploadBodyKeepsItsKeysInOrder) {
    const FilePayload file{QStringLiteral("a.png"), QByteArray("abc")};
    EXPECT_EQ(compactJson(assetUploadRequest("op-1", "SLIP", QStringLiteral("r-1"), true, file)),
              QStringLiteral(R"({"operationId":"op-1","kind":"SLIP","receiptId":"r-1","masked":true,)"
                             R"("file":{"name":"a.png","base64":"YWJj"}})"));
    EXPECT_EQ(compactJson(assetUploadRequest("op-2", "PHOTO", std::nullopt, false, file)),
              QStringLiteral(R"({"operationId":"op-2","kind":"PHOTO","receiptId":null,"masked":false,)"
                             R"("file":{"name":"a.png","base64":"YWJj"}})"));
}

// documentExtension matches the MIME type regardless of case, and it falls back to ".pdf" for an
// unknown or empty type. isAssetId accepts the id in either case. The loop lists ids it must
// refuse: empty, a path climbing upward, one hex digit short, one too many, a non-hex digit, a
// slash in place of a dash, and a trailing newline.
TEST(FileAssetsTest, DocumentTypesAndIds) {
    EXPECT_EQ(documentExtension("application/pdf"), QStringLiteral(".pdf"));
    EXPECT_EQ(documentExtension("image/png"), QStringLiteral(".png"));
    EXPECT_EQ(documentExtension("IMAGE/WEBP"), QStringLiteral(".webp"));
    EXPECT_EQ(documentExtension("text/html"), QStringLiteral(".pdf"));
    EXPECT_EQ(documentExtension(""), QStringLiteral(".pdf"));
    EXPECT_TRUE(isAssetId(kAssetId));
    EXPECT_TRUE(isAssetId(kAssetId.toUpper()));
    for (const char* bad :
         {"", "../../evil", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950e0",
          "0f8fad5b-d9cb-469f-a165-70867728950g", "0f8fad5b/d9cb-469f-a165-70867728950e",
          "0f8fad5b-d9cb-469f-a165-70867728950e\n"}) {
        // Streaming bad into the assertion names the failing input in the test output.
        EXPECT_FALSE(isAssetId(QString::fromLatin1(bad))) << bad;
    }
}

namespace {

// Signs an OWNER in to the fake server and replaces the file opener with one that records each
// path and returns openerWorks. This way no real viewer starts, and a failure of the opener can be
// forced.
struct OpenFixture {
    OpenFixture() : signedIn(server, "OWNER", {}) {
        signedIn.services.services.setFileOpener([this](const QString& path) {
            opened.append(path);
            return openerWorks;
        });
    }
    void open(const Json& asset) {
        // "f-1" is the customer file whose assets the fake server serves under
        // customer-files/f-1/assets/<id>.
        awaitTask(openCustomerFileAsset(nullptr, signedIn.session.get(), QStringLiteral("f-1"), asset));
    }
    // The folder where documents are expected to land; the tests compare the written paths against
    // it.
    QString folder() const { return privateDocumentsDir(signedIn.services.services); }

    FakeServer server;
    SignedInSession signedIn;
    QStringList opened;
    // Read by the opener at each call, so changing it mid-test affects only later opens.
    bool openerWorks = true;
};

}  // namespace

// The folder is first prepared as an earlier run would leave it: owner-only permissions and an
// older, longer copy of the same document. Opening must replace that copy entirely, since the
// read-back equals the new body with no tail of the old text. The download is exactly one GET with
// no query. The folder afterwards gives group and others no read, and others no write.
TEST(OpenCustomerFileAssetTest, WritesTheDocumentWithItsTypeAndOpensIt) {
    OpenFixture f;
    const std::string path = "customer-files/f-1/assets/" + kAssetId.toStdString();
    f.server.on("GET", path, FakeResponse::text("%PDF-1.4 new", 200, "application/pdf"));
    // As an earlier run made it: this user's alone.
    QDir().mkdir(f.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile old(QDir(f.folder()).filePath(kAssetId + ".pdf"));
    old.open(QIODevice::WriteOnly);
    old.write("an earlier, longer copy of the document");
    old.close();

    // The file name comes from the id plus the extension for mime, here kAssetId + ".pdf".
    f.open({{"id", toStd(kAssetId)}, {"kind", "INVOICE"}, {"mime", "application/pdf"}});
    const QString pdf = QDir(f.folder()).filePath(kAssetId + ".pdf");
    ASSERT_EQ(f.opened, QStringList{pdf});
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "%PDF-1.4 new");
    const auto requests = f.server.requestsTo("GET", "/api/" + path);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0].query.empty());
    EXPECT_EQ(QFile::permissions(f.folder()) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);

    // A picture that is not a JPEG opens as the picture it is.
    f.open({{"id", toStd(kAssetId)}, {"kind", "SLIP"}, {"mime", "image/png"}});
    // The same id with image/png lands under ".png", beside the pdf rather than over it.
    EXPECT_EQ(f.opened.last(), QDir(f.folder()).filePath(kAssetId + ".png"));
}

// Four ways a path of the folder's name can already exist in a form that is not this user's own.
// In each case the document must not go into that path or through it. It must go into a new folder
// whose name starts with the expected folder and a dash. That folder must be no link, be owned by
// the effective user, and give group and others no read or write.
TEST(OpenCustomerFileAssetTest, AFolderOfTheNameThatIsNotThisUsersAloneIsNotUsed) {
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> premake;
    };
    const Case cases[] = {
        {"a link to another folder",
         [&](const QString& folder) {
             ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
         }},
        {"a link to nothing",
         [&](const QString& folder) {
             ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("made-through-the-link")), folder));
         }},
        {"a folder others may write to",
         [](const QString& folder) {
             ASSERT_TRUE(QDir().mkdir(folder));
             ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::WriteOther | QFile::ExeOther));
         }},
        // Another user's directory: made here and given away, which needs root; otherwise a file of the name.
        {"another owner's folder",
         [](const QString& folder) {
             // An effective uid of 0 is root, the only case where chown to a different owner can
             // succeed.
             if (::geteuid() == 0) {
                 ASSERT_TRUE(QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
                 ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
             } else {
                 QFile file(folder);
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFixture f;
        f.server.on("GET", "customer-files/f-1/assets/" + kAssetId.toStdString(),
                    FakeResponse::text("%PDF-1.4 private", 200, "application/pdf"));
        // premake runs after the fixture is built but before the open, so the odd path already
        // exists when openCustomerFileAsset looks for its folder.
        c.premake(f.folder());
        // Taken before the open so the last check can confirm the path's link state did not
        // change.
        const QFileInfo before(f.folder());
        f.open({{"id", toStd(kAssetId)}, {"kind", "INVOICE"}, {"mime", "application/pdf"}});

        ASSERT_EQ(f.opened.size(), 1);
        const QFileInfo written(f.opened[0]);
        EXPECT_FALSE(written.absolutePath() == before.absoluteFilePath())
            << written.absolutePath().toStdString();
        EXPECT_TRUE(written.absolutePath().startsWith(f.folder() + QStringLiteral("-")));
        // Nothing was written through a link: the other folder stays empty, and for the dangling
        // link its target was never created.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(f.folder() + QStringLiteral("/") + kAssetId + QStringLiteral(".pdf")));
        const QFileInfo fresh(written.absolutePath());
        EXPECT_FALSE(fresh.isSymLink());
        EXPECT_EQ(fresh.ownerId(), ::geteuid());
        EXPECT_EQ(QFile::permissions(fresh.filePath()) &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  0);
        QFile document(f.opened[0]);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        EXPECT_EQ(document.readAll(), "%PDF-1.4 private");
        // What was there stays as it was.
        EXPECT_EQ(QFileInfo(f.folder()).isSymLink(), before.isSymLink());
    }
}

// The ids are a path climbing upward, a plain file id and an empty string, and each is refused
// with the same message. Afterwards the server saw no request, the folder was never created and
// the opener was never called. So the id is checked before the download and before any folder is
// made.
TEST(OpenCustomerFileAssetTest, ABadIdIsRefusedBeforeAnythingIsFetchedOrWritten) {
    OpenFixture f;
    for (const char* id : {"../../etc/passwd", "f-1", ""}) {
        EXPECT_EQ(apiErrorOf([&] {
                      f.open({{"id", id}, {"mime", "application/pdf"}});
                  }),
                  QStringLiteral("Belge kimliği geçersiz."))
            << id;
    }
    EXPECT_TRUE(f.server.requests().empty());
    EXPECT_FALSE(QDir(f.folder()).exists());
    EXPECT_TRUE(f.opened.isEmpty());
}

// A 404 from the download reaches the caller as an ApiError. Its text is only required to be
// non-empty, and the opener is not called. When the download works but the opener returns false,
// the error message ends with the target path.
TEST(OpenCustomerFileAssetTest, DownloadAndOpenerFailuresReachTheCaller) {
    OpenFixture f;
    const std::string path = "customer-files/f-1/assets/" + kAssetId.toStdString();
    f.server.on("GET", path, FakeResponse::json({{"message", "yok"}}, 404));
    const Json asset = {{"id", toStd(kAssetId)}, {"mime", "application/pdf"}};
    EXPECT_FALSE(apiErrorOf([&] { f.open(asset); }).isEmpty());
    EXPECT_TRUE(f.opened.isEmpty());

    // The test relies on this later answer for the same route serving the next request in place of
    // the 404.
    f.server.on("GET", path, FakeResponse::text("%PDF", 200, "application/pdf"));
    f.openerWorks = false;
    const QString target = QDir(f.folder()).filePath(kAssetId + ".pdf");
    EXPECT_EQ(apiErrorOf([&] { f.open(asset); }),
              QStringLiteral("PDF açılamadı: there are some errors when open ") + target);
}

// A wheel delta of 120 is one step of ×1.2, so from 1.2 a delta of -240 divides twice, giving
// 1/1.2. Thirty more steps down stop at 0.5. After beginPinch, pinch(4) from 0.5 gives 2.0, and
// pinch(100) stops at 5.0.
TEST(PhotoZoomTest, WheelAndPinchStayBetweenHalfAndFiveTimes) {
    PhotoZoom zoom;
    zoom.wheel(120);
    EXPECT_DOUBLE_EQ(zoom.scale(), 1.2);
    zoom.wheel(-240);
    EXPECT_NEAR(zoom.scale(), 1.0 / 1.2, 1e-9);
    for (int i = 0; i < 30; ++i) {
        zoom.wheel(-120);
    }
    EXPECT_DOUBLE_EQ(zoom.scale(), 0.5);
    zoom.beginPinch();
    zoom.pinch(4);
    EXPECT_DOUBLE_EQ(zoom.scale(), 2.0);
    zoom.pinch(100);
    EXPECT_DOUBLE_EQ(zoom.scale(), 5.0);
}
