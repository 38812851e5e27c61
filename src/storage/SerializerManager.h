#pragma once
// XML text of the stored records and back, with pugixml. The text has an XML
// declaration, a root element named after the record, no namespaces and
// two-space indentation; reading accepts any white space and any order of
// elements and leaves a missing element at its initial value.
#include <optional>
#include <string>

class GameData;
class PlayerData;

class SerializerManager {
public:
    // The XML text of a record, or the empty text on failure (logged as
    // "Serialize {0} found error {1}").
    static std::string Serialize(const GameData& o);
    static std::string Serialize(const PlayerData& o);

    // A new record read from xml, or nothing when the text is not such a
    // record at all (logged as "Deserialize {0} found error {1}"). It is read
    // field by field: a field that cannot be read, or holds a value out of
    // its range, keeps its initial value with an error line, and the others
    // are kept. unreadFields, when given, counts the fields that could not be
    // read. T is GameData or PlayerData.
    template <class T>
    static std::optional<T> Deserialize(const std::string& xml, int* unreadFields = nullptr);
};

template <>
std::optional<GameData> SerializerManager::Deserialize<GameData>(const std::string& xml, int* unreadFields);
template <>
std::optional<PlayerData> SerializerManager::Deserialize<PlayerData>(const std::string& xml, int* unreadFields);
