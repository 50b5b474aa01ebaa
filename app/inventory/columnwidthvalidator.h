#pragma once
#include <QtQml/qqmlregistration.h>
#include <QValidator>

namespace pelvoran::inventory {

// The column dialog's width field: digits only and at most 2000; an empty field is allowed.
class ColumnWidthValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace pelvoran::inventory
