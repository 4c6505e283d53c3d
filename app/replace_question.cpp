/*
 * Words the question asked before existing workbooks are replaced, for one or for several.
 */
#include "app/replace_question.h"

namespace kelvaro {

QString ReplaceWorkbookQuestion(const QStringList& workbooks) {
  if (workbooks.size() == 1) {
    return QStringLiteral(
               "Книга Excel уже есть:\n%1\n\nЗаменить её? Всё, что добавлено в неё в Excel, пропадёт.")
        .arg(workbooks.front());
  }
  QString question = QStringLiteral("Книги Excel уже есть (%1):\n").arg(workbooks.size());
  // mid() stops at the end of a shorter list. Were the limit 5, a list of 8 would show 5 names and
  // count 3 more.
  question += workbooks.mid(0, kMostWorkbooksNamed).join(u'\n');
  if (workbooks.size() > kMostWorkbooksNamed) {
    question += QStringLiteral("\n…и ещё %1.").arg(workbooks.size() - kMostWorkbooksNamed);
  }
  return question + QStringLiteral(
                        "\n\nЗаменить их? Всё, что добавлено в них в Excel, пропадёт. Если не заменять, эти книги "
                        "останутся как есть, а остальные файлы будут преобразованы.");
}

}  // namespace kelvaro
