// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QDir>
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <jerror.h>

#include "platform/Files.h"

namespace platform {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return.
// The default one ends the program; ours jumps back to the encoder with the
// message.  No C++ exception crosses libjpeg's C frames.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings and trace messages are not shown.
void JpegOutputMessage(j_common_ptr) {}

// The encoded file collects in one malloc'ed buffer that this destination
// owns from start to end, so the caller frees it whatever happened (libjpeg's
// own memory destination may leave a stale pointer behind after an error).
struct MemoryDestination {
    jpeg_destination_mgr pub;
    unsigned char* buffer;
    size_t size;
    size_t used;
};

void MemInit(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->size;
}

boolean MemEmpty(j_compress_ptr cinfo)
{
    // Called when the buffer is full: twice the room, the bytes kept.
    auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    const size_t newSize = dest->size * 2;
    auto* grown = static_cast<unsigned char*>(std::realloc(dest->buffer, newSize));
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    dest->buffer = grown;
    dest->pub.next_output_byte = grown + dest->size;
    dest->pub.free_in_buffer = newSize - dest->size;
    dest->size = newSize;
    return TRUE;
}

void MemTerm(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dest->used = dest->size - dest->pub.free_in_buffer;
}

// Rows of 32-bit pixels as they lie in memory for QImage::Format_RGB32.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

// The encoder proper.  Between setjmp and a possible longjmp only plain C
// objects live in this frame, so jumping back skips no destructor.  `dest`
// holds the file on success; on failure `message` holds libjpeg's text.
// Either way the caller frees dest->buffer.
bool EncodeRgb32(const unsigned char* bits, int width, int height, qsizetype stride, int quality,
                 MemoryDestination* dest, char* message)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = JpegOutputMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest->pub.init_destination = MemInit;
    dest->pub.empty_output_buffer = MemEmpty;
    dest->pub.term_destination = MemTerm;
    cinfo.dest = &dest->pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = kRgb32Space;
    jpeg_set_defaults(&cinfo);  // YCbCr, sequential (baseline) Huffman coding
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[16];
    while (cinfo.next_scanline < cinfo.image_height) {
        const JDIMENSION first = cinfo.next_scanline;
        JDIMENSION count = cinfo.image_height - first;
        if (count > 16)
            count = 16;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(bits + (first + i) * stride);
        jpeg_write_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The failure names the file and gives the system's reason ("No space left
// on device", "Permission denied").
Result<> WriteFile(const QString& path, const QByteArray& data)
{
    if (const Result<Written> written = WriteWholeFile(path, data); !written)
        return Failure{path, written.Error().Reason, written.Error().Code,
                       QStringLiteral("Cannot create file \"%1\". %2").arg(NativePath(path), written.Error().Reason)};
    return {};
}

}  // namespace

Result<> EncodeJpeg(const QImage& image, int quality, QByteArray& data)
{
    data.clear();
    if (image.isNull())
        return Failure::WithMessage(QStringLiteral("JPEG error: the picture is empty."));
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image
                                                               : image.convertToFormat(QImage::Format_RGB32);
    // Room for the whole file of most pictures from the start, so the
    // buffer rarely grows while libjpeg writes.
    MemoryDestination dest{};
    constexpr size_t kMaxStart = 64 * 1024 * 1024;
    dest.size = std::min(static_cast<size_t>(rgb.width()) * static_cast<size_t>(rgb.height()) + 65536,
                         kMaxStart);
    dest.buffer = static_cast<unsigned char*>(std::malloc(dest.size));
    if (!dest.buffer)
        return Failure::WithMessage(QStringLiteral("JPEG error: out of memory."));
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = EncodeRgb32(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(),
                                quality, &dest, message);
    if (ok)
        data = QByteArray(reinterpret_cast<const char*>(dest.buffer), static_cast<qsizetype>(dest.used));
    std::free(dest.buffer);
    if (!ok)
        return Failure::WithMessage(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(message)));
    return {};
}

Result<> WriteJpegFile(const QString& path, const QImage& image, int quality)
{
    QByteArray data;
    if (Result<> encoded = EncodeJpeg(image, quality, data); !encoded)
        return encoded;
    return WriteFile(path, data);
}

Result<> WriteBmpFile(const QString& path, const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "BMP"))
        return Failure{path, {}, 0, QStringLiteral("Cannot create file \"%1\".").arg(NativePath(path))};
    buffer.close();
    return WriteFile(path, data);
}

}  // namespace platform
