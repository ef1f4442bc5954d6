#pragma once
// When a window makes its widgets: at once, or just before it is first
// shown.  The program starts its hidden windows with their widgets left for
// their first showing, so that start-up pays only for the main window's;
// a window made at once (the default) has its widgets ready to use.

enum class FormContent { Now, OnFirstShow };
