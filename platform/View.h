#pragma once

// BView: a rectangle of a window that receives keys and messages. A plain
// BView has no native widget; BGLView and BMenuBar bring their own.

#include <string>
#include <vector>

#include "platform/Handler.h"
#include "platform/InterfaceDefs.h"
#include "platform/Rect.h"

class BWindow;

class BView : public BHandler {
public:
    // frame: in the parent's coordinates (the window's for a top view).
    BView(BRect frame, const char* name, uint32_t resizingMode, uint32_t flags);
    // Deletes the child views.
    ~BView() override;

    BWindow* Window() const;
    // Base: nothing. Runs in the thread that added the view, with the window
    // locked by it.
    virtual void AttachedToWindow();
    // Base: to the parent view if any, else to the window's MessageReceived.
    void MessageReceived(BMessage* message) override;
    // Base: to the parent view's KeyDown if any, else nothing.
    virtual void KeyDown(const char* bytes, int32_t numBytes);

    // Follows the window's size by the resizing mode. Any thread.
    BRect Frame() const;
    // Takes ownership. When this view is in a window, the child (and its own
    // children) get AttachedToWindow at once.
    void AddChild(BView* child);
    BView* Parent() const;
    int32_t CountChildren() const;
    BView* ChildAt(int32_t index) const;
    uint32_t ResizingMode() const;

protected:
    // GUI thread, before AttachedToWindow: create native parts.
    virtual void AttachNative();
    // GUI thread: the view's frame in window coordinates changed (or was set
    // for the first time); move native parts.
    virtual void PlaceNative(BRect windowFrame);

private:
    friend class BWindow;
    void Attach(BWindow* window);
    void ParentResized(float dw, float dh);
    void PlaceAll(float originX, float originY);

    BRect fFrame;
    uint32_t fResizingMode;
    uint32_t fFlags;
    BView* fParent = nullptr;
    BWindow* fWindow = nullptr;
    std::vector<BView*> fChildren;
};
