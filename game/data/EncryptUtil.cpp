#include "game/data/EncryptUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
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

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotBase64 = 0xff;

constexpr std::array<uint8_t, 256> base64Values() {
    std::array<uint8_t, 256> values{};
    values.fill(kNotBase64);
    for (size_t i = 0; i < kBase64Alphabet.size(); ++i) {
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<uint8_t>(i);
    }
    return values;
}
constexpr std::array<uint8_t, 256> kBase64Values = base64Values();

uint8_t base64Value(char c) {
    return kBase64Values[static_cast<unsigned char>(c)];
}

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k) {
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (size_t k = 0; k < 4; ++k) {
            text += k <= count ? kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3f] : '=';
        }
    }
    return text;
}

// Strict standard Base64: whole quartets, only the alphabet, at most two "=" at the very end. A
// line end after the text (as other tools write one) is allowed. Empty on anything else.
std::string decodeBase64(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    if (text.size() % 4 != 0) {
        return {};
    }
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    const std::string_view digits = text.substr(0, text.size() - padding);
    std::string bytes;
    bytes.reserve(digits.size() * 3 / 4);
    uint32_t group = 0;
    size_t bits = 0;
    for (const char c : digits) {
        const uint8_t value = base64Value(c);
        if (value == kNotBase64) {
            return {};
        }
        group = (group << 6) | value;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xff);
        }
    }
    return bytes;
}

} // namespace

std::string EncryptUtil::encrypt(std::string_view plain) {
    std::string padded(plain);
    padded.resize(roundUpToBlock(plain.size()), '\0');
    return encodeBase64(runCipher(padded, true));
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
