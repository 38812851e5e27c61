// Showing a page passes straight on to the panel manager's singleton.
void Page::Show() { PanelUIMng::Instance().Show(); }
