// SOUND and MUSIC: synthesised sounds written as 16-bit WAV or Ogg Vorbis. Sounds are a few
// notes and noises; music is chords played by soft instruments into a buffer that wraps
// round, so that the track loops without a seam.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Canvas.h"
#include "Output.h"
#include "Params.h"
#include "VorbisEncoder.h"

namespace {

// One full turn in radians; the phases in this code are in radians.
constexpr double kTau = 6.283185307179586;

// The mixing buffer that the render functions add into. Both sides are kept even for a mono sound;
// stereo matters only at the end, when Normalise folds the sides together and the writers pick
// their channels.
struct Track {
    int rate = 44100;
    bool stereo = false;
    bool wrap = false;   // notes running past the end continue at the start
    std::vector<float> l, r;

    Track(int rate_, bool stereo_, double seconds, bool wrap_) : rate(rate_), stereo(stereo_), wrap(wrap_)
    {
        size_t n = size_t(std::llround(seconds * rate));
        l.assign(n, 0.f);
        r.assign(n, 0.f);
    }
    void Add(long i, float v, float gl, float gr)
    {
        // The signed count keeps the remainder below signed too. With n = 1000, index 1005 wraps
        // to 5, and -1 becomes (-1 + 1000) % 1000 = 999. Without wrap, samples outside the track
        // are dropped, so callers need not clip their notes.
        long n = long(l.size());
        if (wrap)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return;
        l[size_t(i)] += v * gl;
        r[size_t(i)] += v * gr;
    }
};

// Equal-power pan, -1 left .. 1 right.
void PanGains(float pan, float& gl, float& gr)
{
    // Maps -1..1 to an angle of 0 to a quarter turn. In the centre cos and sin are both 0.7071, so
    // the factor 1.41421 makes both gains 1; hard left gives 1.414 and 0.
    float a = (pan + 1) * float(kTau) * 0.125f;
    gl = std::cos(a) * 1.41421f;
    gr = std::sin(a) * 1.41421f;
}

// Sine from a table with linear steps: the synthesis calls it millions of times.
double FastSin(double ph)
{
    // Must stay a power of two, because the index is wrapped with a bit mask. The table holds one
    // entry more, so that index 4095 can still read its right neighbour.
    constexpr int kN = 4096;
    // Built once, on the first call; the language makes that initialisation safe when several
    // worker threads arrive together.
    static const std::vector<double> table = [] {
        std::vector<double> t(kN + 1);
        for (int i = 0; i <= kN; i++)
            t[size_t(i)] = std::sin(kTau * i / kN);
        return t;
    }();
    // Any phase works, negative ones too: -0.001 gives x = -0.652, floor -1, which the mask turns
    // into entry 4095, and a fraction of 0.348 towards entry 4096.
    double x = ph * (kN / kTau);
    double fl = std::floor(x);
    long i = long(fl) & (kN - 1);
    double f = x - fl;
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * f;
}

struct Voice {
    double start = 0, length = 0.2;   // seconds
    double f0 = 440, f1 = 440;        // glide from f0 to f1
    float volume = 0.3f, pan = 0;
    double attack = 0.005, release = 0;   // release: exponential decay time, 0 = none
    std::string wave = "sine";
    // Vibrato is a fraction of the frequency: 0.01 swings a 440 Hz note by 4.4 Hz either way,
    // vibratoRate times a second.
    double vibrato = 0, vibratoRate = 5;
};

// A wave is a few partials: frequency ratio, amplitude, starting phase, and for partials
// that fade faster than the note, their own decay rate (per second).
struct Partial {
    double ratio, amp, phase, decay;
};

// An unknown name ends in Fail. The "pad" partials at 1.0023 and 0.9977 beat slowly against the
// first one, about once a second at 440 Hz; their starting phases keep them from beginning in
// step.
std::vector<Partial> PartialsOf(const std::string& w)
{
    if (w == "sine") return {{1, 1, 0, 0}};
    if (w == "soft") return {{1, 0.75, 0, 0}, {2, 0.225, 0, 0}, {3, 0.09, 0, 0}};
    if (w == "triangle") return {{1, 0.81, 0, 0}, {3, -0.09, 0, 0}, {5, 0.032, 0, 0}};
    if (w == "pluck") return {{1, 0.7, 0, 0}, {2, 0.315, 0, 9}, {3, 0.14, 0, 14}};
    if (w == "bell") return {{1, 0.6, 0, 0}, {2.76, 0.24, 0, 3}, {5.4, 0.12, 0, 6}};
    if (w == "pad") return {{1, 0.45, 0, 0}, {1.0023, 0.225, 1.3, 0}, {0.9977, 0.225, 2.1, 0}, {2, 0.0675, 0, 0}};
    Fail("unknown wave \"%s\"", w.c_str());
}

// Adds one note to the track: the sum of its partials, times an envelope of linear attack,
// exponential decay and a short closing fade. It mixes on top of what is there, so notes may
// overlap freely.
void Render(Track& tr, const Voice& v)
{
    long n = long(std::llround(v.length * tr.rate)), s0 = long(std::llround(v.start * tr.rate));
    std::vector<Partial> parts = PartialsOf(v.wave);
    // The closing fade lasts 6 ms, or 30% of a very short note: a 10 ms note fades over 3 ms. It
    // brings the note to zero so that its end does not click.
    double fade = std::min(0.006, v.length * 0.3);
    // The factor per sample that leaves 1/e, about 37%, after v.release seconds; with no release
    // it is 1 and the note holds its level.
    double decay = 1, decayStep = v.release > 0 ? std::exp(-1.0 / (v.release * tr.rate)) : 1.0;
    float gl, gr;
    PanGains(v.pan, gl, gr);
    // Steady notes run each partial as a two-term recurrence (one multiply a sample);
    // gliding or wavering notes take their phase step by step.
    bool steady = v.f0 == v.f1 && v.vibrato <= 0;
    // For steady notes s1 is the current sine value, s0 the one before and c the recurrence
    // factor. The gliding path uses only amp and fall.
    struct State { double s1, s0, c, amp, fall, ph; };
    std::vector<State> st;
    for (const Partial& p : parts) {
        double w = kTau * v.f0 * p.ratio / tr.rate;
        // The recurrence rests on sin(x + w) = 2 cos(w) sin(x) - sin(x - w), so it must be seeded
        // with the value one step before the start.
        st.push_back({std::sin(p.phase), std::sin(p.phase - w), 2 * std::cos(w), p.amp,
                      p.decay > 0 ? std::exp(-p.decay / tr.rate) : 1.0, p.phase});
    }
    double ph = 0, f = v.f0;
    // An equal ratio per sample, so the pitch moves evenly to the ear: a glide from 440 to 880 Hz
    // passes 622 Hz halfway. The max keeps a zero length from dividing by zero.
    double glide = std::pow(v.f1 / v.f0, 1.0 / std::max(1.0, v.length * tr.rate));
    for (long i = 0; i < n; i++) {
        double t = double(i) / tr.rate;
        double sum = 0;
        if (steady) {
            for (State& q : st) {
                sum += q.amp * q.s1;
                double next = q.c * q.s1 - q.s0;
                q.s0 = q.s1, q.s1 = next;
                q.amp *= q.fall;
            }
        } else {
            // Vibrato bends a copy of the frequency; applied to f itself, it would pile up in the
            // glide.
            double fi = f;
            if (v.vibrato > 0)
                fi *= 1 + v.vibrato * FastSin(kTau * v.vibratoRate * t);
            f *= glide;
            // The phase is summed up rather than computed as frequency times time, which would
            // jump whenever the frequency changes.
            ph += kTau * fi / tr.rate;
            for (size_t k = 0; k < st.size(); k++) {
                sum += st[k].amp * FastSin(ph * parts[k].ratio + parts[k].phase);
                st[k].amp *= st[k].fall;
            }
        }
        double env;
        // An attack of 0 never enters this branch, so nothing divides by it. The decay starts to
        // count only once the attack is over, and starts from 1, so the two parts join without a
        // step.
        if (t < v.attack) {
            env = t / v.attack;
        } else {
            env = decay;
            decay *= decayStep;
        }
        if (t > v.length - fade)
            env *= std::max(0.0, (v.length - t) / fade);
        tr.Add(s0 + i, float(env * sum) * v.volume, gl, gr);
    }
}

// Random samples through a one-pole low-pass whose cutoff glides from the first CUTOFF number to
// the second. The generator belongs to the caller and moves on with each sample, so a change of
// LENGTH here alters the random parts that follow.
void RenderNoise(Track& tr, const Params& p, Rng& rng)
{
    double start = p.Num("AT", 0, 0), len = p.Num("LENGTH", 0, 0.3f);
    double c0 = p.Num("CUTOFF", 0, 2000), c1 = p.Num("CUTOFF", 1, float(c0));
    double attack = p.Num("ATTACK", 0, 0.02f), release = p.Num("RELEASE", 0, 0);
    float vol = p.Num("VOLUME", 0, 0.2f), pan = p.Num("PAN", 0, 0);
    long n = long(len * tr.rate), s0 = long(start * tr.rate);
    double y = 0;
    float gl, gr;
    PanGains(pan, gl, gr);
    for (long i = 0; i < n; i++) {
        double t = double(i) / tr.rate;
        // Moves by equal ratios: from 2000 to 500 Hz it passes 1000 Hz at half the length. Both
        // cutoffs must be above zero.
        double cut = c0 * std::pow(c1 / c0, t / len);
        // The share of the distance to the new input that y covers in one sample: about 0.43 for
        // 2000 Hz at a rate of 22050.
        double a = 1 - std::exp(-kTau * cut / tr.rate);
        y += a * ((rng.Float() * 2 - 1) - y);
        double env = t < attack ? t / attack : 1.0;
        if (release > 0 && t > attack)
            env *= std::exp(-(t - attack) / release);
        // The last 10 ms run down linearly to avoid a click at the end.
        env *= std::min(1.0, (len - t) / 0.01);
        tr.Add(s0 + i, float(y * env * 2.5) * vol, gl, gr);
    }
}

Voice VoiceFrom(const Params& p)
{
    Voice v;
    v.start = p.Num("AT", 0, 0);
    v.length = p.Num("LENGTH", 0, 0.2f);
    v.f0 = p.Num("FREQ", 0, 440);
    // With a single FREQ number the end pitch equals the start, which lets Render take its faster
    // steady path.
    v.f1 = p.Num("FREQ", 1, float(v.f0));
    v.volume = p.Num("VOLUME", 0, 0.3f);
    v.pan = p.Num("PAN", 0, 0);
    v.attack = p.Num("ATTACK", 0, 0.005f);
    v.release = p.Num("RELEASE", 0, 0);
    v.wave = p.Str("WAVE", 0, "sine");
    v.vibrato = p.Num("VIBRATO", 0, 0);
    v.vibratoRate = p.Num("VIBRATO", 1, 5);
    return v;
}

// Delayed copies of the dry signal; with a wrapping track the echo of the end falls on
// the start.
void Echo(Track& tr, double delay, float gain, int taps)
{
    if (delay <= 0 || gain <= 0)
        return;
    // Taps read from copies of the dry signal, so that echoes are not echoed again. Tap k is k
    // delays late with gain to the power k: 0.5 gives 0.5, 0.25, 0.125.
    std::vector<float> dl = tr.l, dr = tr.r;
    long n = long(dl.size()), d = long(delay * tr.rate);
    for (int k = 1; k <= taps; k++) {
        float g = std::pow(gain, float(k));
        for (long i = 0; i < n; i++) {
            long j = i - d * k;
            if (tr.wrap)
                j = ((j % n) + n) % n;
            else if (j < 0)
                continue;
            // Alternate sides for a little width.
            tr.l[size_t(i)] += g * ((k % 2) ? dr[size_t(j)] : dl[size_t(j)]);
            tr.r[size_t(i)] += g * ((k % 2) ? dl[size_t(j)] : dr[size_t(j)]);
        }
    }
}

// Scales both sides by one common factor, which keeps the panning, so that the loudest sample
// reaches peak. Mono sounds are then averaged into l, the only side the writers read for them.
void Normalise(Track& tr, float peak)
{
    // A tiny starting value instead of zero, so that a silent track does not divide by zero and
    // stays silent.
    float m = 1e-6f;
    for (size_t i = 0; i < tr.l.size(); i++)
        m = std::max({m, std::fabs(tr.l[i]), std::fabs(tr.r[i])});
    float k = peak / m;
    for (size_t i = 0; i < tr.l.size(); i++)
        tr.l[i] *= k, tr.r[i] *= k;
    if (!tr.stereo)
        for (size_t i = 0; i < tr.l.size(); i++)
            tr.l[i] = (tr.l[i] + tr.r[i]) * 0.5f;
}

std::vector<uint8_t> Wav(const Track& tr)
{
    Bytes b;
    // Sizes are in bytes, two per sample: half a second of mono at 22050 Hz is 11025 samples, so
    // data is 22050 and the RIFF size 22086.
    uint32_t ch = tr.stereo ? 2 : 1, n = uint32_t(tr.l.size()), data = n * ch * 2;
    b.Str("RIFF"), b.U32(36 + data), b.Str("WAVE");
    // The format chunk: its length, 1 for plain PCM, channels, rate, bytes per second, bytes per
    // frame and bits per sample.
    b.Str("fmt "), b.U32(16), b.U16(1), b.U16(ch), b.U32(uint32_t(tr.rate)), b.U32(uint32_t(tr.rate) * ch * 2), b.U16(ch * 2), b.U16(16);
    b.Str("data"), b.U32(data);
    for (uint32_t i = 0; i < n; i++)
        for (uint32_t c = 0; c < ch; c++) {
            // Clamping keeps the rounded value inside 16 bits, where the cast would otherwise wrap
            // a loud peak to the opposite sign.
            float v = std::clamp(c ? tr.r[i] : tr.l[i], -1.f, 1.f);
            b.U16(uint16_t(int16_t(std::lround(v * 32767.f))));
        }
    return b.v;
}

std::vector<uint8_t> Ogg(const Track& tr, float quality, int serial)
{
    std::vector<const float*> channels{tr.l.data()};
    if (tr.stereo)
        channels.push_back(tr.r.data());
    std::vector<uint8_t> out = EncodeVorbis(channels, tr.l.size(), tr.rate, quality, serial);
    if (out.empty())
        Fail("vorbis encoder refused %d channels at %d Hz", int(channels.size()), tr.rate);
    return out;
}

void Write(Output& out, const ManifestNode& node, const Track& tr, float quality)
{
    // The ending is compared as written, in lower case. A name without a dot yields the whole name
    // here and ends in Fail.
    std::string ext = node.name.substr(node.name.rfind('.') + 1);
    std::string full = out.Claim(node.name, node);
    if (ext == "wav")
        out.WriteBytes(full, Wav(tr));
    else if (ext == "ogg")
        out.WriteBytes(full, Ogg(tr, quality, int(HashName(node.name) & 0x7FFFFFFF)));
    else
        Fail("%s:%d: sounds are .wav or .ogg", node.file.c_str(), node.line);
}

// Semitone offsets of a chord name such as "Am", "F#", "Bb7", "Cmaj7", "Dsus2".
std::vector<int> Chord(const std::string& name, int& root)
{
    // Semitones above C, indexed by letter from A. For "Bb7" B gives 11, the flat lowers it to 10,
    // and the rest, "7", picks the intervals.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        Fail("bad chord \"%s\"", name.c_str());
    root = base[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') root++, i++;
    else if (i < name.size() && name[i] == 'b') root--, i++;
    std::string q = name.substr(i);
    if (q == "" ) return {0, 4, 7};
    if (q == "m") return {0, 3, 7};
    if (q == "7") return {0, 4, 7, 10};
    if (q == "m7") return {0, 3, 7, 10};
    if (q == "maj7") return {0, 4, 7, 11};
    if (q == "sus2") return {0, 2, 7};
    if (q == "sus4") return {0, 5, 7};
    if (q == "add9") return {0, 4, 7, 14};
    Fail("bad chord \"%s\"", name.c_str());
}

// Note 69 is 440 Hz and twelve notes double the frequency, so note 60 is about 261.6 Hz.
double Hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace

void MakeSound(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    bool wav = node.name.size() > 4 && node.name.substr(node.name.size() - 4) == ".wav";
    Track tr(int(p.Num("RATE", 0, wav ? 22050 : 44100)), p.Num("STEREO", 0, 0) != 0, p.Num("LENGTH", 0, 0.5f), false);
    // Seeded from the name, so a sound comes out the same on each run; renaming the entry changes
    // its random parts.
    Rng rng(HashName(node.name));
    for (const ManifestNode& c : node.children) {
        Params q{c, 0};
        if (c.kind == "TONE") {
            Render(tr, VoiceFrom(q));
        } else if (c.kind == "NOISE") {
            RenderNoise(tr, q, rng);
        } else if (c.kind == "BLIPS") {
            // Bubble blips: short sines whose pitch rises as they pop.
            int n = int(q.Num("COUNT", 0, 6));
            for (int i = 0; i < n; i++) {
                Voice v;
                v.start = q.Num("AREA", 0, 0) + (q.Num("AREA", 1, 0.5f) - q.Num("AREA", 0, 0)) * rng.Float();
                v.length = q.Num("LENGTH", 0, 0.05f) + (q.Num("LENGTH", 1, 0.12f) - q.Num("LENGTH", 0, 0.05f)) * rng.Float();
                v.f0 = q.Num("FREQ", 0, 400) + (q.Num("FREQ", 1, 1200) - q.Num("FREQ", 0, 400)) * rng.Float();
                v.f1 = v.f0 * q.Num("RISE", 0, 2.2f);
                v.volume = q.Num("VOLUME", 0, 0.15f) + (q.Num("VOLUME", 1, 0.35f) - q.Num("VOLUME", 0, 0.15f)) * rng.Float();
                v.attack = 0.004;
                v.release = v.length * 0.45;
                v.pan = rng.Range(-0.5f, 0.5f);
                Render(tr, v);
            }
        } else {
            Fail("%s:%d: unknown sound part %s", c.file.c_str(), c.line, c.kind.c_str());
        }
    }
    // Echo comes before Normalise, so that VOLUME sets the peak of the finished mix. Individual
    // volumes therefore only balance the parts against each other.
    Echo(tr, p.Num("ECHO", 0, 0), p.Num("ECHO", 1, 0), int(p.Num("ECHO", 2, 2)));
    Normalise(tr, p.Num("VOLUME", 0, 0.6f));
    Write(out, node, tr, p.Num("QUALITY", 0, 0.4f));
}

// Each chord fills one bar, and the layers of pad, bass, arpeggio, bells and thumps are rendered
// bar by bar into a stereo track exactly as long as all bars. Notes and echoes that ring past the
// end wrap to the start.
void MakeMusic(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    const ManifestField* chords = node.Find("CHORDS");
    if (!chords || chords->values.empty())
        Fail("%s:%d: music needs CHORDS", node.file.c_str(), node.line);
    // At tempo 80 a beat lasts 0.75 s; four beats make a bar of 3 s, and four chords a loop of 12
    // s.
    double beat = 60.0 / p.Num("TEMPO", 0, 80);
    int beats = int(p.Num("BEATS", 0, 4));
    int bars = int(chords->values.size());
    double bar = beat * beats, total = bar * bars;
    Track tr(int(p.Num("RATE", 0, 44100)), true, total, true);
    Rng rng(HashName(node.name));
    int transpose = int(p.Num("TRANSPOSE", 0, 0));
    // A layer without a volume is off. The arpeggio and bells draw from the same generator, so
    // switching the arpeggio on also changes where bells fall.
    float padVol = p.Num("PAD", 0, 0), arpVol = p.Num("ARP", 0, 0), bassVol = p.Num("BASS", 0, 0);
    float bellVol = p.Num("BELL", 0, 0), bellChance = p.Num("BELL", 1, 0.15f), thumpVol = p.Num("THUMP", 0, 0);
    int arpSteps = int(p.Num("ARP", 1, 2));   // notes per beat
    std::string arpWave = p.Str("ARPWAVE", 0, "pluck");
    for (int b = 0; b < bars; b++) {
        int root = 0;
        std::vector<int> iv = Chord(chords->values[size_t(b)].text, root);
        double t0 = b * bar;
        if (padVol > 0)
            for (size_t k = 0; k < iv.size(); k++) {
                Voice v;
                v.start = t0;
                v.length = bar + 1.2;   // rings into the next chord
                // Chord notes less than 5 semitones above the root, other than the root itself, go
                // up an octave, which spreads the low chord. "Am" without transposing becomes
                // notes 57, 72 and 64.
                v.f0 = v.f1 = Hz(48 + transpose + root + iv[k] + (iv[k] < 5 && k > 0 ? 12 : 0));
                v.volume = padVol / float(iv.size());
                v.attack = std::min(0.9, bar * 0.35);
                v.release = bar * 0.9;
                v.wave = "pad";
                // Spreads the notes evenly from left to right: three notes sit at -0.4, 0 and 0.4.
                v.pan = (float(k) / std::max<size_t>(1, iv.size() - 1) - 0.5f) * 0.8f;
                Render(tr, v);
            }
        if (bassVol > 0)
            for (int h = 0; h < beats; h += 2) {
                Voice v;
                v.start = t0 + h * beat;
                v.length = beat * 2;
                // In every second bar the note on the third beat is the fifth, 7 semitones above
                // the root.
                v.f0 = v.f1 = Hz(36 + transpose + root + (h == 2 && (b % 2) ? 7 : 0));
                v.volume = bassVol;
                v.attack = 0.02, v.release = beat * 1.2;
                v.wave = "soft";
                Render(tr, v);
            }
        if (arpVol > 0) {
            // Up and down through the chord over two octaves.
            std::vector<int> notes;
            for (int o = 0; o < 2; o++)
                for (int i : iv)
                    notes.push_back(60 + transpose + root + i + 12 * o);
            // The way down leaves out the top and bottom notes, so neither sounds twice at a turn.
            // A triad gives 6 notes up and 4 down, a path of 10 that starts afresh in each bar.
            std::vector<int> path = notes;
            for (int i = int(notes.size()) - 2; i > 0; i--)
                path.push_back(notes[size_t(i)]);
            for (int s = 0; s < beats * arpSteps; s++) {
                Voice v;
                v.start = t0 + s * beat / arpSteps;
                v.length = beat * 1.5;
                v.f0 = v.f1 = Hz(path[size_t(s) % path.size()]);
                v.volume = arpVol * (s % arpSteps == 0 ? 1.f : 0.72f) * rng.Range(0.85f, 1.f);
                v.release = beat * 0.45;
                v.wave = arpWave;
                v.pan = (s % 2) ? 0.35f : -0.35f;
                Render(tr, v);
            }
        }
        if (bellVol > 0)
            for (int s = 0; s < beats * 2; s++) {
                // Each half beat is a separate draw against the chance, so four beats give eight
                // slots for a bell.
                if (rng.Float() > bellChance)
                    continue;
                Voice v;
                v.start = t0 + s * beat / 2;
                v.length = 2.5;
                v.f0 = v.f1 = Hz(84 + transpose + root + iv[size_t(rng.Int(0, int(iv.size()) - 1))]);
                v.volume = bellVol * rng.Range(0.6f, 1.f);
                v.release = 0.8;
                v.wave = "bell";
                v.pan = rng.Range(-0.7f, 0.7f);
                Render(tr, v);
            }
        if (thumpVol > 0)
            for (int s = 0; s < beats; s++)
                for (int k = 0; k < 2; k++) {
                    // A heartbeat: a low thump and a softer second one.
                    Voice v;
                    // The second thump follows 0.28 of a beat later, 0.21 s at tempo 80.
                    v.start = t0 + s * beat + k * beat * 0.28;
                    v.length = 0.35;
                    v.f0 = 70, v.f1 = 38;
                    v.volume = thumpVol * (k ? 0.6f : 1.f);
                    v.attack = 0.004, v.release = 0.09;
                    Render(tr, v);
                }
    }
    Echo(tr, p.Num("ECHO", 0, 0), p.Num("ECHO", 1, 0), int(p.Num("ECHO", 2, 3)));
    Normalise(tr, p.Num("VOLUME", 0, 0.55f));
    Write(out, node, tr, p.Num("QUALITY", 0, 0.3f));
}
