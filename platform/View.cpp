// BView: frames, the view tree, attaching to a window, and the default
// message and key handling.

#include "platform/View.h"

#include <mutex>

#include "platform/Window.h"

BView::BView(BRect frame, const char* name, uint32_t resizingMode, uint32_t flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags)
{
}

BView::~BView()
{
    // A view owns its children, but it does not remove itself from its parent's list.
    for (BView* child : fChildren) delete child;
}

BWindow* BView::Window() const { return fWindow; }

void BView::AttachedToWindow() {}

void BView::MessageReceived(BMessage* message)
{
    // A message climbs one parent at a time; the topmost view hands it to the window, or to
    // BHandler while unattached.
    if (fParent)
        fParent->MessageReceived(message);
    else if (fWindow)
        fWindow->MessageReceived(message);
    else
        BHandler::MessageReceived(message);
}

void BView::KeyDown(const char* bytes, int32_t numBytes)
{
    // Keys climb the same way but stop at the topmost view, where an unhandled key is dropped.
    if (fParent) fParent->KeyDown(bytes, numBytes);
}

BRect BView::Frame() const
{
    if (!fWindow) return fFrame;
    std::lock_guard<std::mutex> lock(fWindow->GeometryMutex());
    return fFrame;
}

void BView::AddChild(BView* child)
{
    // A child that already has a parent or window is refused without notice and stays with its
    // present owner.
    if (!child || child->fParent || child->fWindow) return;
    child->fParent = this;
    // Without a window the child is just recorded; Attach reaches it later, when an ancestor is
    // attached.
    if (!fWindow) {
        fChildren.push_back(child);
        return;
    }
    {
        // The inner block frees the geometry mutex before Attach, whose hooks may call Frame() and
        // would deadlock on it.
        std::lock_guard<std::mutex> lock(fWindow->GeometryMutex());
        fChildren.push_back(child);
    }
    // The window dispatches messages with this lock held, so none is handled while the subtree is
    // half attached.
    fWindow->Lock();
    child->Attach(fWindow);
    fWindow->Unlock();
}

BView* BView::Parent() const { return fParent; }

int32_t BView::CountChildren() const { return int32_t(fChildren.size()); }

BView* BView::ChildAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= fChildren.size()) return nullptr;
    return fChildren[size_t(index)];
}

uint32_t BView::ResizingMode() const { return fResizingMode; }

void BView::AttachNative() {}

void BView::PlaceNative(BRect) {}

void BView::Attach(BWindow* window)
{
    // Set first so that the hooks below can use Window(). Each view finishes its own steps before
    // its children start, so a child's hooks find the parent already attached.
    fWindow = window;
    window->AddHandler(this);
    AttachNative();
    float x = 0, y = 0;
    // Frames are relative to the parent, so the window position is the sum of the ancestors'
    // offsets: a left of 5 inside a parent at 10 gives 15.
    for (BView* p = fParent; p; p = p->fParent) {
        x += p->fFrame.left;
        y += p->fFrame.top;
    }
    PlaceNative(BRect(x + fFrame.left, y + fFrame.top, x + fFrame.right, y + fFrame.bottom));
    AttachedToWindow();
    for (BView* child : fChildren) child->Attach(window);
}

// Applies the resizing mode for a parent that grew by (dw, dh). Called
// with the window's geometry mutex held.
void BView::ParentResized(float dw, float dh)
{
    const float oldW = fFrame.Width(), oldH = fFrame.Height();
    // B_FOLLOW_TOP and B_FOLLOW_BOTTOM share the 0x04 marker bit; tell them
    // apart by their own bits.
    const uint32_t topBit = B_FOLLOW_TOP & ~B_FOLLOW_BOTTOM;
    const uint32_t bottomBit = B_FOLLOW_BOTTOM & ~B_FOLLOW_TOP;
    const bool left = fResizingMode & B_FOLLOW_LEFT, right = fResizingMode & B_FOLLOW_RIGHT;
    const bool top = fResizingMode & topBit, bottom = fResizingMode & bottomBit;
    // For a view 100 wide and dw 20, following both sides moves the right edge and gives 120;
    // following right alone shifts both edges and keeps 100. Height works alike.
    if (right) {
        fFrame.right += dw;
        if (!left) fFrame.left += dw;
    }
    if (bottom) {
        fFrame.bottom += dh;
        if (!top) fFrame.top += dh;
    }
    const float cw = fFrame.Width() - oldW, ch = fFrame.Height() - oldH;
    // Children are told this view's own growth, not its parent's. A view that merely moved skips
    // them, since their frames are relative to it.
    if (cw != 0 || ch != 0) {
        for (BView* child : fChildren) child->ParentResized(cw, ch);
    }
}

// GUI thread: moves the native parts of this view and its children.
void BView::PlaceAll(float originX, float originY)
{
    BRect frame;
    {
        // Held just long enough to copy the frame; PlaceNative and the recursion, which locks
        // again, run without it. The resulting left and top become the children's origin.
        std::lock_guard<std::mutex> lock(fWindow->GeometryMutex());
        frame = BRect(originX + fFrame.left, originY + fFrame.top, originX + fFrame.right, originY + fFrame.bottom);
    }
    PlaceNative(frame);
    for (BView* child : fChildren) child->PlaceAll(frame.left, frame.top);
}
