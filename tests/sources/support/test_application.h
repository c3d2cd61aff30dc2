#pragma once
#include <QApplication>

namespace vantrel::testing {

// The one QApplication of a widget test executable, made on first use.
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "vantrel-test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace vantrel::testing
