#pragma once
#include "core/forms/filedialogs.h"
#include "hostinterface.h"

namespace pelvoran {

// The file dialogs a host plugin gave as its C table. A dialog that fails throws StateError.
class PluginFileDialogs final : public FileDialogs {
public:
    explicit PluginFileDialogs(const PelvoranFileDialogs& table) : m_table(table) {}
    ~PluginFileDialogs() override;
    PluginFileDialogs(const PluginFileDialogs&) = delete;
    PluginFileDialogs& operator=(const PluginFileDialogs&) = delete;

    QCoro::Task<QStringList> openFiles(QString title, QString filterName, QStringList patterns) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                 QString filterName) override;

private:
    PelvoranFileDialogs m_table;
};

}  // namespace pelvoran
