#pragma once

#include <QString>

#include "link/transaction_recorder.h"

namespace kavro {

inline constexpr const char* kSaveCaption = "Save to VORN";
inline constexpr const char* kLoadCaption = "Load from VORN";
inline constexpr const char* kUnreadValuesText =
    "These values were not read from the altimeter. Write them anyway?";

// The message for a write that did not complete (bytes refused, or the line
// lost before every byte was answered); empty when it did. subject names
// what was written, as in "profile 1" or "the latch times".
QString WriteProblemText(const QString& subject, const TransactionOutcome& write);

// The message for a read that gave no values: copies that disagreed at an
// address from first to first + count - 1, or a line lost before the end;
// empty when the read can be shown.
QString ReadProblemText(const QString& subject, const TransactionOutcome& read, int first,
                        int count);

} // namespace kavro
