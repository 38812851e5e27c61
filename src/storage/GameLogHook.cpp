/*
 * Keeps the one shared hook in a function-local static, empty until set.
 */
#include "storage/GameLogHook.h"

ShowGameLogFunction& ShowGameLogHook() {
    static ShowGameLogFunction hook;
    return hook;
}
