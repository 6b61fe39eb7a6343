// The second record's geometry: seams and sectors of the base, the grooves across its
// pieces and the tray the pieces rest in. Angles and indices are taken round with a
// remainder that never goes negative, so seam 5 and sector 5 (whose angles atan2 gives as
// negative) land where they lie.
#include "chapter/rain_geometry.h"

#include <cmath>
#include <numbers>

namespace qm {

namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;
constexpr double SEAM_0_DEGREES = -90.0;

int wrap_index(long long value, int by) { return static_cast<int>(((value % by) + by) % by); }

double degrees_of(Vec2 offset)
{
    return std::atan2(static_cast<double>(offset.y), static_cast<double>(offset.x)) / DEGREE;
}

} // namespace

double RainGeometry::wrap_degrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    // A value a hair below 0 comes back as 360 after the addition.
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

double RainGeometry::seam_angle(int index) { return (SEAM_0_DEGREES + SECTOR_DEGREES * index) * DEGREE; }

std::vector<Vec2> RainGeometry::sector_outline(Vec2 center, float radius, int id, int rotation_steps)
{
    std::vector<Vec2> outline;
    outline.reserve(OUTLINE_ARC_POINTS + 2);
    outline.push_back(center);
    double start = seam_angle(id) + ROTATION_DEGREES * rotation_steps * DEGREE;
    for (int i = 0; i < OUTLINE_ARC_POINTS; ++i) {
        double angle = start + OUTLINE_ARC_STEP_DEGREES * i * DEGREE;
        outline.push_back(center +
                          Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))) * radius);
    }
    outline.push_back(center);
    return outline;
}

double RainGeometry::groove_radius(double radius, int groove, double angle)
{
    return radius * (0.32 + 0.16 * groove + 0.026 * std::sin(3.0 * angle) + 0.018 * std::cos(5.0 * angle));
}

Vec2 RainGeometry::tray_center(int id)
{
    return TRAY_ORIGIN + Vec2(TRAY_STEP.x * static_cast<float>(wrap_index(id, 2)),
                              TRAY_STEP.y * static_cast<float>(std::floor(static_cast<double>(id) / 2.0)));
}

int RainGeometry::nearest_seam(Vec2 offset)
{
    double steps = std::round((degrees_of(offset) - SEAM_0_DEGREES) / SECTOR_DEGREES);
    return wrap_index(static_cast<long long>(steps), SECTORS);
}

float RainGeometry::seam_distance(Vec2 offset, int index)
{
    double angle = seam_angle(index);
    Vec2 direction(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    return std::abs(offset.cross(direction));
}

int RainGeometry::sector_at(Vec2 p)
{
    Vec2 offset = p - RECORD_CENTER;
    if (offset.length() > RECORD_REACH)
        return -1;
    double from_seam_0 = wrap_degrees(degrees_of(offset) - SEAM_0_DEGREES);
    return wrap_index(static_cast<long long>(std::floor(from_seam_0 / SECTOR_DEGREES)), SECTORS);
}

bool RainGeometry::on_tray_piece(Vec2 p, int id, int rotation_steps)
{
    Vec2 offset = p - tray_center(id);
    if (!(offset.length() < TRAY_REACH))
        return false;
    double start = seam_angle(id) / DEGREE + ROTATION_DEGREES * rotation_steps;
    return wrap_degrees(degrees_of(offset) - start) <= SECTOR_DEGREES;
}

} // namespace qm
