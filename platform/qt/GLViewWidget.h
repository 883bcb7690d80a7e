#pragma once

class BGLView;
class QWidget;

// The view's native widget (null before it is attached). GUI thread only.
QWidget* gl_view_widget(BGLView* view);
