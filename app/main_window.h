#pragma once

#include <QWidget>

namespace kelvaro {

class TfMain : public QWidget {
  Q_OBJECT

 public:
  explicit TfMain(QWidget* parent = nullptr);
};

}  // namespace kelvaro
