#pragma once

#include <QtGlobal>

#include <memory>

class QImage;
class QPixmap;

// The fields of a 24-bit bottom-up device-independent bitmap header; the rest stay 0.
struct BitmapInfoHeader
{
    qint32 biSize = 40;
    qint32 biWidth = 0;
    qint32 biHeight = 0; // positive: rows lie bottom-up
    qint16 biPlanes = 1;
    qint16 biBitCount = 24;
    qint32 biCompression = 0; // BI_RGB
    qint32 biSizeImage = 0;
};

// A 24-bit picture in memory with direct access to its bytes: rows bottom-up, pixels blue, green,
// red, each row padded to a multiple of 4 bytes. An empty section (failed or cleared) has no bytes
// and a width and height of 0.
class cDIBSection final
{
public:
    cDIBSection() = default;
    ~cDIBSection();
    cDIBSection(const cDIBSection &) = delete;
    cDIBSection &operator=(const cDIBSection &) = delete;

    // Makes the section the picture's size and copies the picture into it; empty on failure.
    void CreateFromPicture(const QImage &picThis);
    void CreateFromPicture(const QPixmap &picThis);
    // Fails (and leaves the section empty) for a size <= 0 or one whose row or image size leaves
    // the 32-bit signed range, or when the memory cannot be had.
    bool Create(qint32 lWidth, qint32 lHeight);

    qint32 BytesPerScanLine() const;
    qint32 Width() const { return m_header.biWidth; }
    qint32 Height() const { return m_header.biHeight; }
    const BitmapInfoHeader &header() const { return m_header; }

    // Copies from the picture at (lSrcLeft, lSrcTop) to (0, 0) of the section, clipped to both; a
    // negative width or height stands for the section's.
    void LoadPictureBlt(const QImage &src, qint32 lSrcLeft, qint32 lSrcTop, qint32 lSrcWidth, qint32 lSrcHeight);

    uchar *DIBSectionBitsPtr() { return m_bits.get(); }
    const uchar *DIBSectionBitsPtr() const { return m_bits.get(); }
    bool isEmpty() const { return !m_bits; }

    void ClearUp();

private:
    BitmapInfoHeader m_header;
    std::unique_ptr<uchar[]> m_bits;
};
