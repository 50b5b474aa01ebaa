// The fake server as a program of its own, for tests that drive the built app from outside: HTTPS on
// 127.0.0.1 with a given certificate, the routes of a JSON file, and every request it saw written to a
// log, one JSON line each, as soon as it arrives.
//   pelvoran_fake_server --port N --certificate server.pem --key server.key --routes routes.json
//                        --log requests.jsonl
// A route: {"method": "GET", "path": "auth/me", "status": 200, "body": {...}}; a path is under "/api/"
// unless it starts with "/". Any other request is answered 404 and logged as unknown. Prints
// "listening" once it accepts connections; stops on SIGTERM or SIGINT.
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

std::string argument(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return argv[i + 1];
        }
    }
    return {};
}

struct Answer {
    int status = 200;
    std::string body;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string port = argument(argc, argv, "--port");
    const std::string certificate = argument(argc, argv, "--certificate");
    const std::string key = argument(argc, argv, "--key");
    const std::string routesFile = argument(argc, argv, "--routes");
    const std::string logFile = argument(argc, argv, "--log");
    if (port.empty() || certificate.empty() || key.empty() || routesFile.empty() || logFile.empty()) {
        std::fprintf(stderr, "usage: %s --port N --certificate F --key F --routes F --log F\n", argv[0]);
        return 2;
    }
    std::ifstream in(routesFile);
    const Json routes = Json::parse(in, nullptr, false);
    if (!routes.is_array()) {
        std::fprintf(stderr, "fake server: %s is not a list of routes\n", routesFile.c_str());
        return 2;
    }
    std::map<std::pair<std::string, std::string>, Answer> answers;
    for (const Json& route : routes) {
        const std::string path = route.at("path");
        answers[{route.at("method"), path.starts_with('/') ? path : "/api/" + path}] =
            Answer{route.value("status", 200), route.value("body", Json::object()).dump()};
    }

    // SIGTERM and SIGINT wait for the thread that stops the server; its worker threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::SSLServer server(certificate.c_str(), key.c_str());
    if (!server.is_valid()) {
        std::fprintf(stderr, "fake server: TLS could not start with %s\n", certificate.c_str());
        return 1;
    }
    std::mutex logLock;
    std::ofstream log(logFile, std::ios::app);
    const auto handle = [&](const httplib::Request& request, httplib::Response& response) {
        const auto it = answers.find({request.method, request.path});
        const auto query = request.target.find('?');
        {
            const std::lock_guard hold(logLock);
            log << Json{{"method", request.method},
                        {"path", request.path},
                        {"query", query == std::string::npos ? "" : request.target.substr(query + 1)},
                        {"known", it != answers.end()},
                        {"body", request.body}}
                       .dump(-1, ' ', false, Json::error_handler_t::replace)
                << std::endl;
        }
        if (it == answers.end()) {
            response.status = 404;
            response.set_content(R"({"message":"unknown test route"})", "application/json");
            return;
        }
        response.status = it->second.status;
        response.set_content(it->second.body, "application/json");
    };
    for (const char* pattern : {".*"}) {
        server.Get(pattern, handle);
        server.Post(pattern, handle);
        server.Patch(pattern, handle);
        server.Put(pattern, handle);
        server.Delete(pattern, handle);
    }
    // Answers go out at once: with Nagle and delayed acks every keep-alive exchange costs 40 ms.
    server.set_tcp_nodelay(true);
    if (!server.bind_to_port("127.0.0.1", std::stoi(port))) {
        std::fprintf(stderr, "fake server: port %s is taken\n", port.c_str());
        return 1;
    }
    std::thread stopper([&] {
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::cout << "listening" << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.listen_after_bind();
    stopper.join();
    return 0;
}
