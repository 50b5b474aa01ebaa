/*
 * Stands in for the file dialogs. Each openFiles or saveFile call is appended to its call list,
 * then takes and removes the front entry of its answer queue. An empty queue yields an empty list
 * or an empty optional, which callers see as a cancel.
 */
#pragma once
#include <QStringList>
#include <deque>
#include <optional>

#include "core/forms/filedialogs.h"

namespace pelvoran::test {

// File dialogs whose answers a test queues; every call is recorded. An unqueued call cancels.
class ScriptedFileDialogs final : public FileDialogs {
public:
    struct OpenCall {
        QString title;
        QString filterName;
        QStringList patterns;
    };
    struct SaveCall {
        QString title;
        QString proposedName;
        QString filterName;
    };

    std::deque<QStringList> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    // Calls are kept in order, including those that ended as a cancel.
    std::vector<OpenCall> openCalls;
    std::vector<SaveCall> saveCalls;

    // The parameters are taken by value, so the copies live in the coroutine frame and stay valid
    // for as long as it runs.
    QCoro::Task<QStringList> openFiles(QString title, QString filterName, QStringList patterns) override {
        openCalls.push_back({title, filterName, patterns});
        QStringList answer;
        if (!openAnswers.empty()) {
            answer = openAnswers.front();
            openAnswers.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                 QString filterName) override {
        saveCalls.push_back({title, proposedName, filterName});
        std::optional<QString> answer;
        if (!saveAnswers.empty()) {
            answer = saveAnswers.front();
            saveAnswers.pop_front();
        }
        co_return answer;
    }
};

}  // namespace pelvoran::test
