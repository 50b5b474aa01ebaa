#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"

namespace pelvoran::sales {

// What the parties page and the payment destinations dialog share: the session, a list loaded by an
// AsyncLoader whose reload token is reloadCounter, and the right to change current accounts.
class AccountsModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY reloadCounterChanged)
    Q_PROPERTY(bool canMutate READ canMutate NOTIFY sessionStateChanged)
public:
    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }
    [[nodiscard]] int reloadCounter() const { return m_reloadCounter; }
    // "currentAccount.mutate".
    [[nodiscard]] bool canMutate() const;

    // The list loads again.
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void reloadCounterChanged();

protected:
    explicit AccountsModel(QObject* parent = nullptr);
    // A transient message on the page this belongs to: its views are given no message host, so the one
    // of the window they are shown in.
    void showMessage(const QString& text);

private:
    AsyncLoader* m_loader;
    int m_reloadCounter = 0;
};

// An input change while inputs are editable: true when field took a new value.
template <typename T>
bool editInput(bool editable, T& field, const T& value) {
    if (!editable || field == value) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace pelvoran::sales
