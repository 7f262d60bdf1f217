// SPDX-License-Identifier: MIT
#include "platform/QtPrinter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

namespace tarnwick {
namespace {

constexpr const char* kJobTitle = "Tarnwick";
constexpr qreal kFontPointSize = 10;
// Long enough for a local queue to finish a job or to fail it in its filters,
// short enough not to hold the window up for the whole of a slow printout; a
// job still queued or printing after this is the print system's to track.
constexpr auto kJobWatchLimit = std::chrono::seconds(3);
constexpr auto kJobPollInterval = std::chrono::milliseconds(100);

PrintResult Failure(const std::string& lead, std::string reason)
{
    if (reason.empty())
        reason = "no reason given";
    if (reason.back() != '.' && reason.back() != '!' && reason.back() != '?')
        reason += '.';
    return {false, lead + ": " + reason};
}

QFont ReportFont()
{
    // Fixed pitch so that the report's columns stay aligned on paper.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(kFontPointSize);
    return font;
}

bool RenderDocument(const QStringList& lines, const QPageLayout& layout, QByteArray& pdf)
{
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&buffer);
    writer.setTitle(QString::fromLatin1(kJobTitle));
    writer.setCreator(QString::fromLatin1(kJobTitle));
    if (!writer.setPageLayout(layout))
        return false;

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setFont(ReportFont());
    // The painter's origin is the top-left corner of the page's printable area.
    const QFontMetricsF metrics(painter.font(), &writer);
    const qreal lineHeight = metrics.lineSpacing();
    const qsizetype linesPerPage = std::max<qsizetype>(1, static_cast<qsizetype>(writer.height() / lineHeight));
    bool pagesMade = true;
    for (qsizetype i = 0; i < lines.size() && pagesMade; ++i) {
        const qsizetype row = i % linesPerPage;
        if (row == 0 && i > 0)
            pagesMade = writer.newPage();
        painter.drawText(QPointF(0, static_cast<qreal>(row) * lineHeight + metrics.ascent()), lines[i]);
    }
    return painter.end() && pagesMade;
}

struct JobStatus {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    bool printerStopped = false;
    std::string reason; // the printer's message, else the state reasons
};

bool QueryJob(int jobId, JobStatus& status)
{
    static const char* const kAttributes[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);

    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return false;
    const bool answered = ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (answered) {
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            status.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
        std::string reasons;
        status.printerStopped = false;
        if (ipp_attribute_t* reasonList = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
            for (int i = 0; i < ippGetCount(reasonList); ++i) {
                const std::string keyword = ippGetString(reasonList, i, nullptr);
                if (keyword == "printer-stopped")
                    status.printerStopped = true;
                if (keyword == "none")
                    continue;
                if (!reasons.empty())
                    reasons += ", ";
                reasons += keyword;
            }
        }
        status.reason = reasons;
        if (ipp_attribute_t* message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT)) {
            if (const char* text = ippGetString(message, 0, nullptr); text && *text)
                status.reason = text;
        }
    }
    ippDelete(response);
    return answered;
}

// Follows the job until it ends, fails, is stopped or held, or the watch
// limit passes. Only a job known to have gone wrong is reported.
PrintResult WatchJob(int jobId)
{
    const auto deadline = std::chrono::steady_clock::now() + kJobWatchLimit;
    for (;;) {
        JobStatus status;
        if (!QueryJob(jobId, status))
            return {};
        switch (status.state) {
        case IPP_JSTATE_COMPLETED:
        case IPP_JSTATE_HELD:
            return {};
        case IPP_JSTATE_ABORTED:
            return Failure("The print job failed", status.reason);
        case IPP_JSTATE_CANCELED:
            return Failure("The print job was cancelled", status.reason);
        case IPP_JSTATE_STOPPED:
            return Failure("The print job stopped", status.reason);
        default:
            if (status.printerStopped)
                return Failure("The printer is stopped, and the job waits in its queue", status.reason);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(kJobPollInterval);
    }
}

PrintResult SubmitJob(const QString& printerId, const QByteArray& pdf)
{
    // Qt names a destination's instance after a "/".
    const QByteArray id = printerId.toLocal8Bit();
    const qsizetype slash = id.indexOf('/');
    const QByteArray name = slash < 0 ? id : id.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : id.mid(slash + 1);

    // The destination's saved options are the job's, as for any other program's job.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), kJobTitle, dest ? dest->num_options : 0,
                                    dest ? dest->options : nullptr);
    if (dest)
        cupsFreeDests(1, dest);
    if (jobId == 0)
        return Failure("The print system refused the job", cupsLastErrorString());

    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), jobId, kJobTitle, CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<std::size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE) {
        std::string reason = cupsLastErrorString();
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), jobId, 0);
        return Failure("The document could not be sent to the print system", std::move(reason));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        std::string reason = cupsLastErrorString();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), jobId, 0);
        return Failure("The print system refused the job", std::move(reason));
    }
    return WatchJob(jobId);
}

// Qt finds no default printer both when none is set up and when the print
// system does not answer (its scheduler stopped); only the print system can
// tell which, and the user needs to know which.
PrintResult NoDefaultPrinter()
{
    // Where the print system is looked for: its local socket, or host and port.
    const std::string server = cupsServer();
    const std::string address = server.starts_with('/') ? server : server + ":" + std::to_string(ippPort());
    http_t* http = httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return {false, "The print system does not answer at " + address + "."};
    httpClose(http);
    return {false, "No default printer is set up."};
}

} // namespace

void QtPrinter::PrintLine(const std::string& text)
{
    m_lines.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

PrintResult QtPrinter::EndDocument()
{
    const QStringList lines = std::exchange(m_lines, {});
    // A document without a line is not sent: no blank sheet.
    if (lines.isEmpty())
        return {};

    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull())
        return NoDefaultPrinter();

    // The document is made as PDF, the format CUPS takes from every program,
    // on the printer's own default page and margins; sending it ourselves
    // tells us whether the print system took the job.
    const QPageLayout layout = QPrinter(printerInfo).pageLayout();
    QByteArray pdf;
    if (!RenderDocument(lines, layout, pdf))
        return {false, "The document could not be laid out for the printer " +
                           printerInfo.printerName().toStdString() + "."};
    return SubmitJob(printerInfo.printerName(), pdf);
}

} // namespace tarnwick
