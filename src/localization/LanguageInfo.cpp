/*
 * Defines the English entry that LanguageService starts its list with.
 */
#include "localization/LanguageInfo.h"

const LanguageInfo LanguageInfo::English{"English"};
