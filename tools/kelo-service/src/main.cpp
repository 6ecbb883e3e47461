// The Kelotalk test service as a program, for running the client by hand:
//   kelo-service --fixtures DIR [--host 127.0.0.1] [--port N] [--port-file FILE]
//                [--tls CERT KEY] [--log FILE] [--epoch SECONDS] [--media DIR]
// With --media it also makes its clips in DIR and serves them and the live channels.
// It serves until it is interrupted.
//   kelo-service --make-certs DIR
// makes the test certificates in DIR, among them a test authority (authority.crt) and a
// certificate for localhost signed by it (localhost.crt, localhost.key), for serving HTTPS to a
// client told to trust that authority.
#include "MediaServer.h"
#include "Service.h"
#include "TestCertificates.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) { interrupted = 1; }

int usage() {
    std::cerr << "usage: kelo-service --fixtures DIR [--host H] [--port N] [--port-file FILE]"
                 " [--tls CERT KEY] [--log FILE] [--epoch SECONDS] [--media DIR]\n"
                 "       kelo-service --make-certs DIR\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    kelosvc::Options options;
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--make-certs" && hasValue && argc == 3) {
            std::string error;
            if (!kelosvc::makeTestCertificates(argv[2], error)) {
                std::cerr << "kelo-service: " << error << "\n";
                return 1;
            }
            return 0;
        }
        if (arg == "--fixtures" && hasValue) {
            options.fixtures = argv[++i];
        } else if (arg == "--host" && hasValue) {
            options.host = argv[++i];
        } else if (arg == "--port" && hasValue) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--port-file" && hasValue) {
            portFile = argv[++i];
        } else if (arg == "--tls" && i + 2 < argc) {
            options.certFile = argv[++i];
            options.keyFile = argv[++i];
        } else if (arg == "--log" && hasValue) {
            options.logFile = argv[++i];
        } else if (arg == "--media" && hasValue) {
            options.mediaDir = argv[++i];
        } else if (arg == "--epoch" && hasValue) {
            options.epoch = std::atoll(argv[++i]);
        } else {
            return usage();
        }
    }
    if (options.fixtures.empty()) {
        return usage();
    }
    kelosvc::Service service(options);
    std::string error;
    if (!service.start(error)) {
        std::cerr << "kelo-service: " << error << "\n";
        return 1;
    }
    if (!portFile.empty()) {
        std::ofstream(portFile) << service.port() << "\n";
    }
    std::cout << "kelo-service: serving " << (service.secure() ? "https" : "http") << "://"
              << service.hostAndPort() << " from " << options.fixtures.string() << std::endl;
    if (const kelosvc::MediaServer* media = service.media()) {
        std::cout << "kelo-service: clips at " << media->clipsBase() << "/clips/, live channels at "
                  << media->liveBase() << "/live/" << std::endl;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!interrupted) {
        pause();
    }
    service.stop();
    return 0;
}
