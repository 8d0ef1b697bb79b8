#pragma once

#include "game/data/Csv.h"

#include <json/value.h>
#include <string>
#include <string_view>

// The game's single door to its own data files: resolves names among the shipped assets or in the
// writable directory, reads and writes whole files, and optionally passes them through the protected
// format.
//
// Protected format: the plain bytes, extended with zero bytes to a multiple of 16, encrypted with
// AES-128-CBC under one fixed key and initialisation vector (a build setting), then written as one
// line of standard Base64 with "=" padding. 16 plain bytes give a 24-character file, 17 give 44.
//
// A byte buffer is a std::string; the empty buffer stands for "no data" (a missing file, or a
// protected file that is not valid Base64 or whose decoded length is not a multiple of 16).
class EncryptUtil {
public:
    // With `fromAssets`, the asset search-path resolution of `name` (empty when no asset has that
    // name); else the writable directory, with its trailing separator, followed by `name`.
    static std::string fullPathForFilename(std::string_view name, bool fromAssets);

    // The whole file at `path`, or with `encrypted` its decoded and decrypted bytes (zero bytes of
    // the last block included). Empty when the file is missing or damaged.
    static std::string getFileData(const std::string& path, bool encrypted);

    // Replaces the file at `path` by `data` (or its protected form), atomically: the bytes go to a
    // file beside it, are flushed to disk and renamed over it, so a failed write leaves the old file
    // as it was. Returns false on failure; callers that keep their state in memory may ignore it.
    static bool writeToFile(std::string_view data, const std::string& path, bool encrypted);

    // Writes the styled (indented) text of `document` to the writable directory under `name`.
    static bool writeJsonToFile(const Json::Value& document, std::string_view name, bool encrypted);

    // The parsed document of the file, or the integer value 0 when there is no data. Parse errors
    // are not reported: the caller gets what the reader produced; a caller that must tell a damaged
    // file from a sound one passes `wellFormed`, set true when there was data and it parsed whole.
    static Json::Value loadJson(std::string_view name, bool fromAssets, bool encrypted,
                                bool* wellFormed = nullptr);

    // The parsed table of the file, or an empty table when there is no data.
    static Csv loadCsv(std::string_view name, bool fromAssets, bool encrypted);

    static bool isFileExistWritablePath(std::string_view name);

    // The protected form of `plain` and back; decrypt() gives the empty buffer for a damaged text.
    static std::string encrypt(std::string_view plain);
    static std::string decrypt(std::string_view protectedText);
};
