// Loaded into a Qt program with LD_PRELOAD: a 1 ms timer on its GUI thread writes every gap
// between two ticks, so a benchmark sees the program's stalls from outside, painting included.
// QUARROW_STALL_PROBE names the file; each line is "wall-clock ms, gap µs". Nothing is
// written while that variable is unset.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

class GapRecorder : public QObject
{
public:
    explicit GapRecorder(std::FILE* out) : QObject(QCoreApplication::instance()), m_out(out)
    {
        m_buffer.reserve(1 << 16);
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, &GapRecorder::onTick);
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_tick.start(1);
    }
    ~GapRecorder() override
    {
        write();
        std::fclose(m_out);
    }

private:
    void onTick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        char line[48];
        const int n = std::snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(wallMs),
                                    static_cast<long long>((now - m_last) / 1000));
        m_buffer.append(line, static_cast<std::size_t>(n));
        m_last = now;
        // Written about once a second: a benchmark reading the file sees it grow.
        if (m_buffer.size() > 14000) {
            write();
        }
    }
    void write()
    {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
        std::fflush(m_out);
        m_buffer.clear();
    }

    std::FILE* m_out;
    std::string m_buffer;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

void startProbe()
{
    const QByteArray path = qgetenv("QUARROW_STALL_PROBE");
    if (path.isEmpty()) {
        return;
    }
    std::FILE* out = std::fopen(path.constData(), "w");
    if (out == nullptr) {
        std::perror("stall probe");
        return;
    }
    new GapRecorder(out);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
