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
#include <string>
#include <string_view>
#include <utility>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) { interrupted = 1; }

int usage() {
    std::cerr << "usage: kelo-service --fixtures DIR [--host H] [--port N] [--port-file FILE]"
                 " [--tls CERT KEY] [--log FILE] [--epoch SECONDS] [--media DIR]\n"
                 "       kelo-service --make-certs DIR\n";
    return 2;
}

// A command line that cannot be used: what is wrong with it, then the usage.
int refuse(const std::string& why) {
    std::cerr << "kelo-service: " << why << "\n";
    return usage();
}

// How many values each option takes.
int valuesOf(std::string_view option) {
    for (const auto& [name, count] : {std::pair<std::string_view, int>{"--fixtures", 1}, {"--host", 1}, {"--port", 1},
                                      {"--port-file", 1}, {"--tls", 2}, {"--log", 1}, {"--media", 1},
                                      {"--epoch", 1}, {"--make-certs", 1}}) {
        if (option == name) {
            return count;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    kelosvc::Options options;
    std::string portFile;
    if (argc == 1) {
        return usage();
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const int values = valuesOf(arg);
        if (values < 0) {
            return refuse("unknown option " + std::string(arg));
        }
        if (i + values >= argc) {
            return refuse(std::string(arg) + (values == 1 ? " needs a value" : " needs " + std::to_string(values) + " values"));
        }
        if (arg == "--make-certs") {
            if (argc != 3) {
                return refuse("--make-certs takes no other option");
            }
            std::string error;
            if (!kelosvc::makeTestCertificates(argv[2], error)) {
                std::cerr << "kelo-service: " << error << "\n";
                return 1;
            }
            return 0;
        }
        if (arg == "--fixtures") {
            options.fixtures = argv[++i];
        } else if (arg == "--host") {
            options.host = argv[++i];
        } else if (arg == "--port") {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--port-file") {
            portFile = argv[++i];
        } else if (arg == "--tls") {
            options.certFile = argv[++i];
            options.keyFile = argv[++i];
        } else if (arg == "--log") {
            options.logFile = argv[++i];
        } else if (arg == "--media") {
            options.mediaDir = argv[++i];
        } else {
            options.epoch = std::atoll(argv[++i]);
        }
    }
    if (options.fixtures.empty()) {
        return refuse("--fixtures DIR is needed");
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
