#pragma once

namespace vantrel::text {

// Text drawing needs a QGuiApplication. When none exists, creates one on the
// offscreen platform (no display needed) that lives until the process ends.
// Returns false when another kind of application object is already there.
// Call from the main thread, before any drawing.
bool EnsureGuiApplication();

}  // namespace vantrel::text
