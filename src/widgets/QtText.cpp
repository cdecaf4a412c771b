#include "widgets/QtText.h"

#include <QStringDecoder>

#include "platform/TextEncoding.h"

QString ToQt(std::string_view text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!decoder.hasError())
        return decoded;
    // Mixed: the UTF-8 parts stay, every byte that is no UTF-8 is a Windows-1252 character.
    return QString::fromStdString(Cp1252ToUtf8(Utf8ToCp1252(std::string(text))));
}

std::string PathFromQt(const QString& text)
{
    return text.toStdString();
}

std::string FromQt(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}
