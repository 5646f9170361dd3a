#pragma once
// HTTP questions to outside services, asked synchronously on the caller's
// thread as the system's routines expect: the caller waits for the answer.
// Every request is bounded by its time-outs, so a silent server never freezes
// the terminal for longer than they allow.

#include <QByteArray>
#include <QString>

namespace platform::net {

struct HttpResult {
    int status = 0;           // HTTP status of the answer; 0 when no answer came
    QByteArray body;          // what get() received; download() writes it to its file instead
    int curlCode = 0;         // 0 when the exchange completed, whatever the status
    QString description;      // the transport's own words when curlCode is not 0
    bool timedOut = false;

    bool ok() const { return curlCode == 0 && status == 200; }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // GET of the URL; the answer's body in memory.
    virtual HttpResult get(const QString& url) = 0;
    // GET of the URL written into the file at `path`, created or emptied first.
    virtual HttpResult download(const QString& url, const QString& path) = 0;

    // Seconds allowed to connect and for the whole exchange.
    void setTimeouts(int connectSeconds, int totalSeconds)
    {
        connectSeconds_ = connectSeconds;
        totalSeconds_ = totalSeconds;
    }
    int connectTimeout() const { return connectSeconds_; }
    int totalTimeout() const { return totalSeconds_; }

private:
    int connectSeconds_ = 10;
    int totalSeconds_ = 30;
};

// libcurl, with certificates verified.
class CurlHttpClient : public HttpClient {
public:
    HttpResult get(const QString& url) override;
    HttpResult download(const QString& url, const QString& path) override;
};

// Outside input (a typed barcode, a document number) as one path segment of a
// URL: every character but the unreserved ones percent-encoded in UTF-8, so "/"
// or "?" can never change the request.
QString urlPathSegment(const QString& texto);

} // namespace platform::net
