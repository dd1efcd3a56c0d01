/*
 * Gathers a front end's files, output, error text and exit code, then writes them in one pass.
 * Clearing leaves null paths and empty texts, which delivery skips.
 */
#include "frontends/channels.h"

#include "text/text_output.h"

namespace frontend {

void clearChannels(Channels& channels) {
    clearText(channels.output);
    clearText(channels.error);
    for (FileChannel& file : channels.files) {
        clearText(file.text);
        file.path = nullptr;
        file.label = "";
        file.kind = FileKind::Regular;
    }
    channels.exitCode = 0;
}

int deliver(Channels& channels, FileFailure onFileFailure, OutputFailure onOutputFailure) {
    // Files go first and error text last, so what a failure handler changes in the later texts or
    // the exit code still takes effect.
    for (const FileChannel& file : channels.files) {
        if (file.path == nullptr) continue;
        const std::uint16_t code = file.kind == FileKind::Whole
                                       ? writeFile(file.path, file.text)
                                       : writeRegularFile(file.path, file.text);
        if (code != 0 && onFileFailure != nullptr) onFileFailure(channels, file, code);
    }
    if (channels.output.length > 0) {
        const std::uint16_t code = writeOutput(channels.output);
        if (code != 0 && onOutputFailure != nullptr) onOutputFailure(channels, code);
    }
    if (channels.error.length > 0) static_cast<void>(writeError(channels.error));
    return channels.exitCode;
}

bool joinPath(PathText& path, const char* directory, const char* name) {
    std::int32_t length = 0;
    bool whole = true;
    const auto put = [&](char byte) {
        // The last byte stays free for the terminator: an overlong path is cut but still
        // terminated, and the result is false.
        if (length < PathCapacity - 1) {
            path.bytes[length++] = byte;
        } else {
            whole = false;
        }
    };
    for (const char* at = directory; *at != '\0'; ++at) put(*at);
    // An empty directory adds no slash, so the name stays relative; "a/" and "b" give "a/b".
    if (length > 0 && path.bytes[length - 1] != '/') put('/');
    for (const char* at = name; *at != '\0'; ++at) put(*at);
    path.bytes[length] = '\0';
    return whole && length <= platform::longestPath();
}

}  // namespace frontend
