#include "app/pasted_path.h"

namespace kelvaro {

QString PastedPath(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"') {
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
  }
  return trimmed;
}

}  // namespace kelvaro
