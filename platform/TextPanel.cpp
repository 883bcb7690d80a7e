// BTextPanel's own part: the text it keeps, whatever the window does.

#include "platform/TextPanel.h"

#include <mutex>

// Keeps a panel's text under a mutex, apart from the native window; SetText, Text and Show pass
// copies of it around.
struct BTextPanel::Kept {
    mutable std::mutex mutex;
    std::string text;
};

BTextPanel::BTextPanel(const char* title) : fKept(new Kept), fNative(create_native(title ? title : "")) {}

BTextPanel::~BTextPanel()
{
    delete_native(fNative);
    delete fKept;
}

void BTextPanel::SetText(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(fKept->mutex);
        if (fKept->text == text) return;
        fKept->text = text;
    }
    // Runs after the lock is released, and not for an unchanged text, so the native call never
    // holds up Text().
    set_native_text(fNative, text);
}

std::string BTextPanel::Text() const
{
    std::lock_guard<std::mutex> lock(fKept->mutex);
    return fKept->text;
}

void BTextPanel::Show() { show_native(fNative, Text()); }
