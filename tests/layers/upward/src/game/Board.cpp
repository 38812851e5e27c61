// A game source that reaches up into the screens: the layer check refuses it.
#include "screens/HomePanel.h"
