// A progress indicator that asks Open CASCADE's long operations (meshing,
// reading and transferring files) to stop once their time is up.
#pragma once

#include <Message_ProgressIndicator.hxx>

#include <chrono>

namespace velocct {

class Deadline : public Message_ProgressIndicator {
 public:
  // `seconds` <= 0: no limit.
  explicit Deadline(double seconds)
      : limited_(seconds > 0.0),
        end_(std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<double>(limited_ ? seconds : 0.0))) {}
  Standard_Boolean UserBreak() override { return limited_ && std::chrono::steady_clock::now() > end_; }
  void Show(const Message_ProgressScope&, const Standard_Boolean) override {}

 private:
  bool limited_;
  std::chrono::steady_clock::time_point end_;
};

}  // namespace velocct
