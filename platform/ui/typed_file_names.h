#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::ui {

// The names typed into a file dialog's name field: each quoted name when
// there are quotes ("a.bmp" "b.jpg"), otherwise the whole text as one name;
// blanks around names dropped, empty names left out. Relative names are taken
// in folder. Names need not exist.
QStringList TypedFileNames(const QString& text, const QString& folder);

}  // namespace vantrel::ui
