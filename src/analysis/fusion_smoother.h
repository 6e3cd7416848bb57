#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavro {

// What the smoother fuses over samples first..last (inclusive), one entry
// per sample in the vectors.
struct FusionInput {
  double period = 0;
  const std::vector<double>* acceleration = nullptr;     // ft/s/s, net
  const std::vector<double>* altitude = nullptr;         // ft above the pad, NaN: no reading
  const std::vector<double>* altitudeVariance = nullptr; // ft^2 of each reading
  // Samples whose acceleration is only a bound (the converter saturated).
  const std::vector<uint8_t>* accelerationClipped = nullptr;
  double accelerationVariance = 0; // (ft/s/s)^2, noise of one accelerometer sample
  // (ft/s/s)^2: how well the pad showed the accelerometer's reading at rest.
  double accelerationBiasVariance = 0;
  // The track starts here: on the pad at rest (altitude and speed 0), or,
  // when the motor lit before the recording began, already moving.
  size_t first = 0;
  double firstAltitudeVariance = 0; // ft^2: how well the pad's altitude is known
  double firstVelocity = 0;         // ft/s
  double firstVelocityVariance = 0; // (ft/s)^2
  size_t last = 0;
};

// Altitude and vertical velocity with their variances, one entry per sample
// from first to last.
struct FusedTrack {
  size_t first = 0;
  std::vector<double> altitude; // ft
  std::vector<double> velocity; // ft/s
  std::vector<double> altitudeVariance;
  std::vector<double> velocityVariance;
  // What the track found left of the accelerometer's offset, ft/s/s, at its
  // first sample (read with the whole flight).
  double startBias = 0;

  bool Holds(size_t k) const { return k >= first && k - first < altitude.size(); }
  double AltitudeAt(size_t k) const { return altitude[k - first]; }
  double VelocityAt(size_t k) const { return velocity[k - first]; }
  double AltitudeSigmaAt(size_t k) const;
  double VelocitySigmaAt(size_t k) const;
};

// A Kalman filter driven by the accelerometer and corrected by the
// barometer, run forwards over the flight, then a Rauch-Tung-Striebel pass
// backwards, so that every sample's estimate uses the whole flight and has
// no lag. Besides altitude and velocity it estimates what remains of the
// accelerometer's offset after the pad's reading was taken off. The
// accelerometer's samples are trusted less where the acceleration changes
// fast between them (ignition, burn-out, deployments): there the barometer
// decides the speed.
FusedTrack SmoothTrack(const FusionInput& input);

} // namespace kavro
