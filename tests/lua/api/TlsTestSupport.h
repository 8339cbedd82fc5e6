// Certificates made at test time with OpenSSL (an authority, and servers'
// certificates signed by it or by themselves) and a small HTTPS server on
// 127.0.0.1 that presents one of them.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "support/LoopbackListener.h"

namespace lua_test {

// A key (P-256) and a certificate for it: an authority's, or a server's for
// one subject alternative name ("IP:127.0.0.1", "DNS:other.test"), signed by
// the given authority or, without one, by itself.
class TTestCertificate {
 public:
  static TTestCertificate Authority(const char* name) { return TTestCertificate(name, nullptr, nullptr); }
  static TTestCertificate Server(const char* alternativeName, const TTestCertificate* issuer) {
    return TTestCertificate("server", alternativeName, issuer);
  }
  ~TTestCertificate() {
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
  }
  TTestCertificate(TTestCertificate&& other) noexcept
      : m_key(std::exchange(other.m_key, nullptr)), m_certificate(std::exchange(other.m_certificate, nullptr)) {}
  TTestCertificate(const TTestCertificate&) = delete;
  TTestCertificate& operator=(const TTestCertificate&) = delete;

  X509* Certificate() const { return m_certificate; }
  EVP_PKEY* Key() const { return m_key; }
  std::string Pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, m_certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
  }

 private:
  TTestCertificate(const char* commonName, const char* alternativeName, const TTestCertificate* issuer) {
    static std::atomic<long> serial{1};
    m_key = EVP_EC_gen("P-256");
    m_certificate = X509_new();
    X509_set_version(m_certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), serial++);
    X509_gmtime_adj(X509_getm_notBefore(m_certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(m_certificate), 24 * 3600);
    X509_set_pubkey(m_certificate, m_key);
    X509_NAME* subject = X509_get_subject_name(m_certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    X509_set_issuer_name(m_certificate, issuer ? X509_get_subject_name(issuer->m_certificate) : subject);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer ? issuer->m_certificate : m_certificate, m_certificate, nullptr, nullptr, 0);
    const bool authority = alternativeName == nullptr;
    AddExtension(context, NID_basic_constraints, authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(context, NID_key_usage, authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    AddExtension(context, NID_subject_key_identifier, "hash");
    if (!authority) {
      AddExtension(context, NID_ext_key_usage, "serverAuth");
      AddExtension(context, NID_subject_alt_name, alternativeName);
      if (issuer) AddExtension(context, NID_authority_key_identifier, "keyid");
    }
    if (X509_sign(m_certificate, issuer ? issuer->m_key : m_key, EVP_sha256()) == 0) {
      ADD_FAILURE() << "the test certificate could not be signed";
    }
  }
  void AddExtension(X509V3_CTX& context, int nid, const char* value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
      ADD_FAILURE() << "no extension " << value;
      return;
    }
    X509_add_ext(m_certificate, extension, -1);
    X509_EXTENSION_free(extension);
  }

  EVP_PKEY* m_key = nullptr;
  X509* m_certificate = nullptr;
};

// An HTTPS server on 127.0.0.1 (a port of its own) on one thread, which
// presents the certificate given and answers every request with 200 and the
// body. A client that refuses the certificate ends the handshake; the server
// goes on with the next connection. It stops when destroyed; no accept
// waits more than 50 ms.
class TLoopbackTlsServer {
 public:
  TLoopbackTlsServer(const TTestCertificate& certificate, std::string body) : m_body(std::move(body)) {
    m_context = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate(m_context, certificate.Certificate()) != 1 ||
        SSL_CTX_use_PrivateKey(m_context, certificate.Key()) != 1) {
      ADD_FAILURE() << "the TLS server could not take its certificate";
    }
    m_listener = ListenOnLoopback(m_port);
    if (m_listener >= 0) m_thread = std::thread([this] { Serve(); });
  }
  ~TLoopbackTlsServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
    SSL_CTX_free(m_context);
  }
  TLoopbackTlsServer(const TLoopbackTlsServer&) = delete;
  TLoopbackTlsServer& operator=(const TLoopbackTlsServer&) = delete;

  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
  // Handshakes that the client completed, and answers sent.
  int Answered() const { return m_answered; }

 private:
  void Serve() {
    // OpenSSL writes with send() and no MSG_NOSIGNAL: a client that has gone
    // (having refused the certificate, or read the whole answer before the
    // close notice) must not end the test process with SIGPIPE. Blocked on
    // this thread, the signal stays pending here and the write fails.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!m_stop) {
      pollfd waiting{m_listener, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int connection = ::accept(m_listener, nullptr, nullptr);
      if (connection < 0) continue;
      timeval limit{2, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      SSL* ssl = SSL_new(m_context);
      SSL_set_fd(ssl, connection);
      if (SSL_accept(ssl) == 1) Answer(ssl);
      SSL_free(ssl);
      ERR_clear_error();
      ::close(connection);
    }
  }

  void Answer(SSL* ssl) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) +
                               "\r\nConnection: close\r\n\r\n" + m_body;
    for (size_t sent = 0; sent < answer.size();) {
      const int n = SSL_write(ssl, answer.data() + sent, static_cast<int>(answer.size() - sent));
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
    ++m_answered;
    SSL_shutdown(ssl);
  }

  std::string m_body;
  SSL_CTX* m_context = nullptr;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_answered{0};
  std::thread m_thread;
};

}  // namespace lua_test
