#pragma once

#include <QString>
#include <QStringList>

namespace kelvaro {

// The Russian question asked before workbooks that already exist are
// replaced: a surveyor may have added cells of their own to them in Excel.
// Names the first kMostWorkbooksNamed of `workbooks` and counts the rest.
QString ReplaceWorkbookQuestion(const QStringList& workbooks);

inline constexpr qsizetype kMostWorkbooksNamed = 10;

}  // namespace kelvaro
