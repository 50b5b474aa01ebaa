#pragma once
#include <QObject>
#include <QString>
#include <future>
#include <memory>

class QLocalServer;
class QWindow;

namespace pelvoran {

class InstanceLockFile;

// One running app per user. Two would each keep their own copy of the journal and of the protected
// storage's file and write over each other's entries. The first start holds a lock in the application
// support folder, kept by the operating system for the life of the process, and listens beside it; a
// later one asks it to the front and goes.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    static constexpr const char* lockName = "instance.lock";
    static inline const QString kAlreadyOpenText = QStringLiteral("Pelvoran zaten açık.");

    // Takes the lock, whatever an earlier run left in its file, and listens for later starts. False
    // when another instance holds it: that one has been asked to the front, or, when it could not be
    // reached, the user is told it is already open. A folder where no lock can be made does not keep
    // the app from running.
    [[nodiscard]] bool acquire();
    // Starts taking the lock on a thread of its own (the file system can be slow), so that acquire,
    // called later on this thread, only waits for what is left of it.
    void beginAcquire();
    [[nodiscard]] bool held() const;

Q_SIGNALS:
    // Another start of the app for this user wants this one in front.
    void activationRequested();

private:
    void listen();
    [[nodiscard]] bool askToFront(qint64 holder) const;
    [[nodiscard]] QString serverName() const;

    // The lock taken (or not) off this thread: whether the folder can hold one, and who holds it.
    struct Attempt {
        std::unique_ptr<InstanceLockFile> lock;
        bool usable = true;
        qint64 holder = 0;
    };
    [[nodiscard]] static Attempt tryLock(const QString& folder);

    QString m_folder;
    std::future<Attempt> m_attempt;
    std::unique_ptr<InstanceLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

// Brings window's top-level window to the front, restored when minimised.
void bringToFront(QWindow* window);

}  // namespace pelvoran
