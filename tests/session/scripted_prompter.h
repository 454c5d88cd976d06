// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/prompter.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// Answers the questions of the window and of the session from scripts set up by a test, and keeps a
// log of every question in the order it was asked. A question with no scripted answer left is
// answered the safe way: No, cancel.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind {
        Confirm,
        ConfirmForBatch,
        Message,
        Error,
        Input,
        Properties,
        Selection,
        Sort
    };

    struct Question {
        Kind kind;
        std::string text;    // the message, or the input box's prompt
        std::string caption; // the input box's caption
        std::string initialText;
        TMidiProp record; // what the properties dialog was opened with
    };

    std::deque<bool> confirmAnswers;
    std::deque<BatchAnswer> batchAnswers;
    std::deque<std::optional<std::string>> inputAnswers;
    // Receives the record the properties dialog opens with and answers as the dialog would.
    std::function<std::optional<TMidiProp>(const TMidiProp&)> propertiesAnswer;
    std::deque<std::optional<TSelection>> selectionAnswers;
    std::deque<std::optional<TSortChoice>> sortAnswers;
    // Runs while a question is open, as the window's timer and notices may.
    std::function<void()> whileAsking;

    std::vector<Question> asked;

    bool ConfirmYesNo(const std::string& message) override {
        Log({Kind::Confirm, message, {}, {}, {}});
        return Take(confirmAnswers).value_or(false);
    }
    BatchAnswer ConfirmForBatch(const std::string& message) override {
        Log({Kind::ConfirmForBatch, message, {}, {}, {}});
        return Take(batchAnswers).value_or(BatchAnswer::No);
    }
    void ShowMessage(const std::string& message) override {
        Log({Kind::Message, message, {}, {}, {}});
    }
    void ShowError(const std::string& message) override { Log({Kind::Error, message, {}, {}, {}}); }
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initialText) override {
        Log({Kind::Input, prompt, caption, initialText, {}});
        return Take(inputAnswers).value_or(std::nullopt);
    }
    std::optional<TMidiProp> EditItemProperties(const TMidiProp& record) override {
        Log({Kind::Properties, {}, {}, {}, record});
        return propertiesAnswer ? propertiesAnswer(record) : std::nullopt;
    }
    std::optional<TSelection> SelectRecords() override {
        Log({Kind::Selection, {}, {}, {}, {}});
        return Take(selectionAnswers).value_or(std::nullopt);
    }
    std::optional<TSortChoice> ChooseSortOrder() override {
        Log({Kind::Sort, {}, {}, {}, {}});
        return Take(sortAnswers).value_or(std::nullopt);
    }

    // The kinds asked so far, for tests that check which questions came and in which order.
    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (const Question& question : asked) {
            kinds.push_back(question.kind);
        }
        return kinds;
    }

private:
    template <typename T> static std::optional<T> Take(std::deque<T>& answers) {
        if (answers.empty()) {
            return std::nullopt;
        }
        T answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

    void Log(Question question) {
        asked.push_back(std::move(question));
        if (whileAsking) {
            whileAsking();
        }
    }
};

} // namespace velmo
