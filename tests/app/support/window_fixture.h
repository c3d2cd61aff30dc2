#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "sources/support/fake_dialogs.h"
#include "ui_main_window.h"
#include "support/temp_dir.h"

namespace vantrel::testing {

// A main window on a set.ini in a fresh temporary folder, with dialogs that
// answer without a person.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes set.ini as GBK text with Windows line ends, from UTF-8 lines.
  void writeSettings(const std::string& utf8Text);
  // The file's bytes as UTF-8 text; empty when there is no file.
  std::string settingsText() const;
  app::MainWindow& openWindow();
  Ui::MainWindow& form() { return window_->form(); }

  TempDir dir_;
  std::string settingsPath_;
  FakeDialogs dialogs_;
  std::unique_ptr<app::MainWindow> window_;
};

}  // namespace vantrel::testing
