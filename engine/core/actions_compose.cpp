// Composite actions: sequence, spawn, repeat n times and forever. They drive their parts with
// the time since each part started (Action::advanceTo), kept in double so that part boundaries
// land on the same frames as the sums of the durations. A part's start() runs when the part is
// reached, so it reads the node as the previous part left it. After every call into a part the
// composite checks that it was not stopped meanwhile (a callback may stop it or remove its node).
#include "engine/action.h"
#include "engine/log.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {

constexpr double kEps = IntervalAction::kEpsilon;

// Time inside a part: a hair past its start (rounding) counts as its start, so a part that
// begins on a frame leaves the node exactly as the previous part did.
double partTime(double t) {
    return t < kEps ? 0.0 : t;
}
constexpr float kForever = std::numeric_limits<float>::infinity();

std::vector<Ptr<Action>> cloneAll(const std::vector<Ptr<Action>>& v) {
    std::vector<Ptr<Action>> out;
    out.reserve(v.size());
    for (auto& a : v)
        out.push_back(a->clone());
    return out;
}

std::vector<Ptr<Action>> withoutNulls(std::vector<Ptr<Action>> v) {
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    return v;
}

double totalDuration(const std::vector<Ptr<Action>>& parts) {
    double sum = 0;
    for (auto& p : parts)
        sum += p->duration();
    return sum;
}

double longestDuration(const std::vector<Ptr<Action>>& parts) {
    float m = 0;
    for (auto& p : parts)
        m = std::max(m, p->duration());
    return m;
}

// Drives its parts from one exact time line, whether stepped or eased.
class Composite : public IntervalAction {
public:
    explicit Composite(double total) : IntervalAction(static_cast<float>(total)), total_(total) {}
    void advanceTo(double elapsed) override {
        elapsed_ = elapsed;
        firstStep_ = false;
        runTo(elapsed);
    }
    void update(float t) override { runTo(static_cast<double>(t) * total_); }
    bool isDone() const override { return !firstStep_ && elapsed_ >= total_ - kEps; }

protected:
    virtual void runTo(double time) = 0;
    double total_; // exact (duration_ is its float)
};

class Sequence : public Composite {
public:
    explicit Sequence(std::vector<Ptr<Action>> parts)
        : Composite(totalDuration(parts)), parts_(std::move(parts)) {
        double at = 0;
        starts_.reserve(parts_.size());
        for (auto& p : parts_) {
            starts_.push_back(at);
            at += p->duration();
        }
    }
    void start(Node* target) override {
        IntervalAction::start(target);
        current_ = 0;
        partStarted_ = false;
    }
    void stop() override {
        if (partStarted_ && current_ < parts_.size()) parts_[current_]->stop();
        partStarted_ = false;
        IntervalAction::stop();
    }
    Ptr<Action> clone() const override {
        auto c = std::make_shared<Sequence>(cloneAll(parts_));
        c->setTag(tag_);
        return c;
    }

private:
    void runTo(double time) override {
        while (current_ < parts_.size()) {
            Action* part = parts_[current_].get();
            const double begin = starts_[current_];
            const double end = begin + part->duration();
            if (!partStarted_) {
                if (time < begin - kEps) return;
                part->start(target_);
                partStarted_ = true;
                if (!target_) return;
            }
            if (time < end - kEps) {
                part->advanceTo(partTime(time - begin));
                return;
            }
            part->advanceTo(time - begin);
            if (!target_) return;
            part->stop();
            partStarted_ = false;
            ++current_;
        }
    }

    std::vector<Ptr<Action>> parts_;
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool partStarted_ = false;
};

class Spawn : public Composite {
public:
    explicit Spawn(std::vector<Ptr<Action>> parts)
        : Composite(longestDuration(parts)), parts_(std::move(parts)), running_(parts_.size(), 0) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        std::fill(running_.begin(), running_.end(), 0);
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            parts_[i]->start(target);
            running_[i] = 1;
            if (!target_) return;
        }
    }
    void stop() override {
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (!running_[i]) continue;
            running_[i] = 0;
            parts_[i]->stop();
        }
        IntervalAction::stop();
    }
    Ptr<Action> clone() const override {
        auto c = std::make_shared<Spawn>(cloneAll(parts_));
        c->setTag(tag_);
        return c;
    }

private:
    void runTo(double time) override {
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (!running_[i]) continue;
            Action* part = parts_[i].get();
            const double d = part->duration();
            part->advanceTo(partTime(time));
            if (!target_) return;
            if (time >= d - kEps) {
                running_[i] = 0;
                part->stop();
            }
        }
    }

    std::vector<Ptr<Action>> parts_;
    std::vector<char> running_;
};

class Repeat : public Composite {
public:
    Repeat(Ptr<Action> inner, int times)
        : Composite(static_cast<double>(inner->duration()) * std::max(0, times)), inner_(std::move(inner)),
          times_(std::max(0, times)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        done_ = 0;
        innerStarted_ = false;
    }
    void stop() override {
        if (innerStarted_) inner_->stop();
        innerStarted_ = false;
        IntervalAction::stop();
    }
    Ptr<Action> clone() const override {
        auto c = std::make_shared<Repeat>(inner_->clone(), times_);
        c->setTag(tag_);
        return c;
    }

private:
    void runTo(double time) override {
        const double d = inner_->duration();
        while (done_ < times_) {
            if (!innerStarted_) {
                inner_->start(target_);
                innerStarted_ = true;
                if (!target_) return;
            }
            const double local = time - d * done_;
            if (local < d - kEps) {
                inner_->advanceTo(partTime(local));
                return;
            }
            inner_->advanceTo(local);
            if (!target_) return;
            inner_->stop();
            innerStarted_ = false;
            ++done_;
        }
    }

    Ptr<Action> inner_;
    int times_;
    int done_ = 0;
    bool innerStarted_ = false;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(Ptr<Action> inner) : inner_(std::move(inner)) {}
    void start(Node* target) override {
        Action::start(target);
        local_ = 0;
        total_ = 0;
        innerStarted_ = false;
    }
    void step(float dt) override { advanceBy(static_cast<double>(dt)); }
    void advanceTo(double elapsed) override {
        const double dt = elapsed - total_;
        total_ = elapsed;
        advanceBy(dt);
    }
    bool isDone() const override { return false; }
    void stop() override {
        if (innerStarted_) inner_->stop();
        innerStarted_ = false;
        Action::stop();
    }
    float duration() const override { return kForever; }
    Ptr<Action> clone() const override {
        auto c = std::make_shared<RepeatForever>(inner_->clone());
        c->setTag(tag_);
        return c;
    }

private:
    void advanceBy(double dt) {
        // The time inside the current round; it may dip a hair below zero after a round ends
        // early within the tolerance, which keeps later rounds on exact frames.
        local_ += dt;
        const double d = inner_->duration();
        // Bounded: a round of no duration runs once per frame.
        for (int rounds = 0; rounds < 1000; ++rounds) {
            if (!innerStarted_) {
                inner_->start(target_);
                innerStarted_ = true;
                if (!target_) return;
            }
            if (d > 0 && local_ < d - kEps) {
                inner_->advanceTo(partTime(local_));
                return;
            }
            inner_->advanceTo(partTime(local_));
            if (!target_) return;
            inner_->stop();
            innerStarted_ = false;
            if (d <= 0) {
                local_ = 0;
                return;
            }
            local_ -= d;
        }
    }

    Ptr<Action> inner_;
    double local_ = 0;
    double total_ = 0; // time given to advanceTo so far
    bool innerStarted_ = false;
};

} // namespace

namespace act {

Ptr<Action> sequence(std::vector<Ptr<Action>> steps) {
    return std::make_shared<Sequence>(withoutNulls(std::move(steps)));
}

Ptr<Action> spawn(std::vector<Ptr<Action>> parts) {
    return std::make_shared<Spawn>(withoutNulls(std::move(parts)));
}

Ptr<Action> repeat(Ptr<Action> a, int times) {
    if (!a) return nullptr;
    return std::make_shared<Repeat>(std::move(a), times);
}

Ptr<Action> repeatForever(Ptr<Action> a) {
    if (!a) return nullptr;
    return std::make_shared<RepeatForever>(std::move(a));
}

} // namespace act

} // namespace eng
