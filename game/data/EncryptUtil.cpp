#include "game/data/EncryptUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/device/Base64.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "game/data/ProtectedFileKey.h"
#include "game/data/StringUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <nettle/aes.h>
#include <nettle/cbc.h>

namespace {

static_assert(sizeof(SIXFOLD_PROTECTED_FILE_KEY) == 33, "the protected-file key is 32 characters");

constexpr size_t kBlock = 16;

const unsigned char* cipherKey() {
    return reinterpret_cast<const unsigned char*>(SIXFOLD_PROTECTED_FILE_KEY);
}
const unsigned char* cipherVector() {
    return cipherKey() + kBlock;
}

size_t roundUpToBlock(size_t length) {
    return (length + kBlock - 1) / kBlock * kBlock;
}

void encryptBlocks(const void* key, size_t length, uint8_t* to, const uint8_t* from) {
    aes128_encrypt(static_cast<const aes128_ctx*>(key), length, to, from);
}
void decryptBlocks(const void* key, size_t length, uint8_t* to, const uint8_t* from) {
    aes128_decrypt(static_cast<const aes128_ctx*>(key), length, to, from);
}

// AES-128-CBC without padding over whole blocks; empty when the input is not whole blocks. Nettle
// rather than OpenSSL: it keeps no state of its own, and the little of it that the cipher touches
// is all it adds to the game's memory.
std::string runCipher(std::string_view input, bool encrypting) {
    if (input.size() % kBlock != 0) {
        return {};
    }
    static_assert(AES_BLOCK_SIZE == kBlock && AES128_KEY_SIZE == kBlock);
    std::array<uint8_t, kBlock> chain{};
    std::copy_n(cipherVector(), kBlock, chain.begin());
    std::string output(input.size(), '\0');
    auto* to = reinterpret_cast<uint8_t*>(output.data());
    const auto* from = reinterpret_cast<const uint8_t*>(input.data());
    aes128_ctx key{};
    if (encrypting) {
        aes128_set_encrypt_key(&key, cipherKey());
        cbc_encrypt(&key, encryptBlocks, kBlock, chain.data(), input.size(), to, from);
    } else {
        aes128_set_decrypt_key(&key, cipherKey());
        cbc_decrypt(&key, decryptBlocks, kBlock, chain.data(), input.size(), to, from);
    }
    return output;
}

// Strict standard Base64: whole quartets, only the alphabet, at most two "=" at the very end. A
// line end after the text (as other tools write one) is allowed. Empty on anything else.
std::string decodeBase64(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    // The engine's decoder also skips spaces and line breaks anywhere, and takes unpadded quartets.
    if (text.size() % 4 != 0 || text.find_first_of(" \t\r\n") != std::string_view::npos) {
        return {};
    }
    return engine::base64Decode(text).value_or(std::string{});
}

} // namespace

std::string EncryptUtil::encrypt(std::string_view plain) {
    std::string padded(plain);
    padded.resize(roundUpToBlock(plain.size()), '\0');
    return engine::base64Encode(runCipher(padded, true));
}

std::string EncryptUtil::decrypt(std::string_view protectedText) {
    // A decoded length that is not a multiple of 16 is a damaged file: runCipher refuses it.
    return runCipher(decodeBase64(protectedText), false);
}

std::string EncryptUtil::fullPathForFilename(std::string_view name, bool fromAssets) {
    if (fromAssets) {
        const auto found = engine::files().fullPathForFilename(name);
        return found ? found->string() : std::string();
    }
    return (engine::files().writablePath() / "").string() + std::string(name);
}

std::string EncryptUtil::getFileData(const std::string& path, bool encrypted) {
    auto contents = engine::files().getContents(path);
    if (!contents) {
        return {};
    }
    return encrypted ? decrypt(*contents) : std::move(*contents);
}

bool EncryptUtil::writeToFile(std::string_view data, const std::string& path, bool encrypted) {
    return engine::writeFileAtomically(path, encrypted ? encrypt(data) : std::string(data));
}

bool EncryptUtil::writeJsonToFile(const Json::Value& document, std::string_view name, bool encrypted) {
    return writeToFile(document.toStyledString(), fullPathForFilename(name, false), encrypted);
}

Json::Value EncryptUtil::loadJson(std::string_view name, bool fromAssets, bool encrypted, bool* wellFormed) {
    if (wellFormed != nullptr) {
        *wellFormed = false;
    }
    const std::string data = getFileData(fullPathForFilename(name, fromAssets), encrypted);
    if (data.empty()) {
        return Json::Value(0);
    }
    const std::string text = StringUtil::dataToString(data);
    Json::Value document;
    const bool parsed = engine::parseJsonText(text, document);
    if (wellFormed != nullptr) {
        *wellFormed = parsed;
    }
    return document;
}

Csv EncryptUtil::loadCsv(std::string_view name, bool fromAssets, bool encrypted) {
    Csv table;
    const std::string data = getFileData(fullPathForFilename(name, fromAssets), encrypted);
    if (!data.empty()) {
        table.parse(StringUtil::dataToString(data));
    }
    if (!table.errorText().empty()) {
        // The rows before the fault are kept; what follows it is missing from the game.
        engine::warningLog("csv: %s line %zu: %s; the table ends before it", std::string(name).c_str(),
                           table.errorLine(), table.errorText().c_str());
    }
    return table;
}

bool EncryptUtil::isFileExistWritablePath(std::string_view name) {
    std::error_code error;
    return std::filesystem::is_regular_file(engine::files().writablePath() / std::filesystem::path(name),
                                            error);
}
