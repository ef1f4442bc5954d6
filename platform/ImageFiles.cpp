#include "ImageFiles.h"

#include <QBuffer>
#include <QDir>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

#include "Application.h"
#include "Files.h"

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

// Rows of 32-bit pixels as they lie in memory for QImage::Format_RGB32.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

// The encoder proper.  Between setjmp and a possible longjmp only plain C
// objects live in this frame, so jumping back skips no destructor.  On
// success *out holds a malloc'ed buffer of *outSize bytes; on failure
// `message` holds libjpeg's text and *out may hold a buffer to free.
bool EncodeRgb32(const unsigned char* bits, int width, int height, qsizetype stride, int quality,
                 unsigned char** out, unsigned long* outSize, char* message)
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
    jpeg_mem_dest(&cinfo, out, outSize);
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

void WriteOrThrow(const QString& path, const QByteArray& data)
{
    if (!WriteWholeFile(path, data))
        throw Error(QStringLiteral("Cannot create file \"%1\".").arg(NativePath(path)));
}

}  // namespace

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        throw Error(QStringLiteral("JPEG error: the picture is empty."));
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image
                                                               : image.convertToFormat(QImage::Format_RGB32);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = EncodeRgb32(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(),
                                quality, &buffer, &size, message);
    QByteArray data;
    if (ok)
        data = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    if (!ok)
        throw Error(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(message)));
    return data;
}

void WriteJpegFile(const QString& path, const QImage& image, int quality)
{
    WriteOrThrow(path, EncodeJpeg(image, quality));
}

void WriteBmpFile(const QString& path, const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "BMP"))
        throw Error(QStringLiteral("Cannot create file \"%1\".").arg(NativePath(path)));
    buffer.close();
    WriteOrThrow(path, data);
}

}  // namespace platform
