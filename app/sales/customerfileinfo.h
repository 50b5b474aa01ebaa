#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/choicelist.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran::sales {

// The data of one customer file as "Dosya bilgileri" edits it: one PATCH whose body is built at the
// first save and kept, inputs locked, until the outcome is known; a refusal drops it. Once the file
// belongs to a sale its customer and party stay as they are.
class CustomerFileInfoForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showCustomerFileInfoDialog")
    Q_PROPERTY(QString customerName READ customerName WRITE setCustomerName NOTIFY changed)
    Q_PROPERTY(QString plate READ plate WRITE setPlate NOTIFY changed)
    Q_PROPERTY(QString vehicleName READ vehicleName WRITE setVehicleName NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY changed)
    Q_PROPERTY(QVariantList kindItems READ kindItems CONSTANT)
    Q_PROPERTY(QVariantList partyItems READ partyItems NOTIFY changed)
    Q_PROPERTY(int partyIndex READ partyIndex NOTIFY changed)
    Q_PROPERTY(QString dueDateText READ dueDateText NOTIFY changed)
    Q_PROPERTY(bool hasDueDate READ hasDueDate NOTIFY changed)
    Q_PROPERTY(bool loadingParties READ loadingParties NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(bool linkedToSale READ linkedToSale CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
public:
    CustomerFileInfoForm(SessionController* session, Json file, QObject* parent = nullptr);

    [[nodiscard]] QString customerName() const { return m_customerName; }
    void setCustomerName(const QString& text);
    [[nodiscard]] QString plate() const { return m_plate; }
    void setPlate(const QString& text);
    [[nodiscard]] QString vehicleName() const { return m_vehicleName; }
    void setVehicleName(const QString& text);
    [[nodiscard]] QString note() const { return m_note; }
    void setNote(const QString& text);
    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] int kindIndex() const;
    [[nodiscard]] QVariantList kindItems() const;
    [[nodiscard]] QVariantList partyItems() const;
    [[nodiscard]] int partyIndex() const;
    [[nodiscard]] std::optional<QString> counterpartyId() const { return m_counterpartyId; }
    [[nodiscard]] std::optional<QString> dueDate() const { return m_dueDate; }
    [[nodiscard]] QString dueDateText() const {
        return m_dueDate.value_or(QStringLiteral("Vade belirtilmedi"));
    }
    [[nodiscard]] bool hasDueDate() const { return m_dueDate.has_value(); }
    [[nodiscard]] bool loadingParties() const { return m_loadingParties; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool editable() const { return !m_busy && !m_cached; }
    [[nodiscard]] bool linkedToSale() const { return m_linkedToSale; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString primaryLabel() const;
    [[nodiscard]] bool saveEnabled() const { return !m_busy && !m_loadingParties; }
    [[nodiscard]] bool saved() const { return m_saved; }
    [[nodiscard]] const Json& answer() const { return m_answer; }

    Q_INVOKABLE void chooseKind(int index);
    Q_INVOKABLE void chooseParty(int index);
    Q_INVOKABLE void clearDueDate();
    // The date picker over context, starting at the due date or today.
    Q_INVOKABLE void pickDueDate(QObject* context);
    void setDueDate(QDate date);
    Q_INVOKABLE void save();
    QCoro::Task<void> saveNow();
    QCoro::Task<void> loadParties();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    // No party, the file's own when the list lacks it, then the loaded parties.
    [[nodiscard]] ChoiceList partyChoices() const;
    QCoro::Task<void> pickDueDateNow(QPointer<QObject> context);
    void setError(const QString& error);

    QPointer<SessionController> m_session;
    Json m_file;
    QString m_customerName;
    QString m_plate;
    QString m_vehicleName;
    QString m_note;
    QString m_kind;
    std::optional<QString> m_counterpartyId;
    std::optional<QString> m_dueDate;
    Json m_parties = Json::array();
    bool m_loadingParties = true;
    bool m_busy = false;
    bool m_linkedToSale = false;
    QString m_error;
    std::optional<Json> m_cached;
    bool m_saved = false;
    Json m_answer;
};

// Shows "Dosya bilgileri" for file above context; completes when it has closed: the server's answer
// after a save, else nothing.
QCoro::Task<std::optional<Json>> showCustomerFileInfoDialog(QObject* context, SessionController* session,
                                                            Json file);

}  // namespace pelvoran::sales
