#pragma once
// Numbered placeholders: "{0}" is args[0], "{1}" args[1] and so on; "{{" and
// "}}" stand for single braces. A placeholder without an argument, or one
// that is not well formed, is left as it stands.
#include <string>
#include <vector>

std::string FormatNumbered(const std::string& text, const std::vector<std::string>& args);
