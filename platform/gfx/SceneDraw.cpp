// The 3D part of a frame: meshes (merged batches and single renderers), the plain ground, world sprites.
#include <algorithm>

#include "gfx/Frustum.h"
#include "gfx/RendererDetail.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderRegistry.h"
#include "render/SpriteRenderer.h"
#include "scene/SceneObject.h"

namespace vb {

namespace {

// Drops the alpha: lights and the background are used as plain colours.
Vec3 Rgb(const Rgba& c) {
    return {c.r, c.g, c.b};
}

// Looks one level up only: a grandchild of a tagged object counts as ground only if its own parent
// is tagged too. StaticBatcher.cpp makes the same test for merged batches, so the two must change
// together, or merged and single ground would sort differently.
bool OnGround(const SceneObject& o) {
    return o.CompareTag(kGroundTag) || (o.Parent() && o.Parent()->CompareTag(kGroundTag));
}

std::shared_ptr<Mesh> MakeGroundMesh() {
    // A unit square in the xz plane, scaled to the view distance when drawn.
    auto mesh = std::make_shared<Mesh>("plain ground");
    // The corners lie 1 from the middle, so a scale of 100 reaches 100 to each side and the square
    // is 200 wide.
    mesh->SetVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    mesh->SetNormals({kVec3Up, kVec3Up, kVec3Up, kVec3Up});
    // Both triangles are wound so that (b - a) x (c - a) points up, like the normals; the other
    // way round the ground would be culled from above.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

}  // namespace

// Any shader name other than these two, a misspelt one included, gets the voxel program.
ProgramId ProgramFor(const Material& material) {
    const std::string& s = material.Shader();
    return s == "unlit" || s == "sprite" ? ProgramId::Unlit : ProgramId::Voxel;
}

// Gathers first, then draws opaque items, sky, sprites and blended meshes in that order. The
// frame's uniforms have to be in place before the first draw, since DrawItems sets only what
// differs from item to item.
void Renderer::DrawScene(Camera& camera) {
    const Mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    const Frustum frustum = Frustum::FromViewProjection(viewProj);
    const Vec3 eye = camera.Object().Position();

    std::vector<DrawItem> opaque, blended;
    bool sceneHasGround = false;
    GatherMeshes(frustum, eye, opaque, blended, sceneHasGround);
    if (!sceneHasGround) AddPlainGround(camera, opaque);

    SetFrameUniforms(camera, viewProj);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL also passes a fragment whose depth equals the stored one, such as one at depth 1 over
    // a buffer cleared to 1; LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Back faces are thrown away before a software renderer sets them up and rasterises them.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Front to back within a program and texture, the ground last: hidden fragments fail the depth test
    // before they are shaded, which is most of a software renderer's time. Equals keep the order they were
    // gathered in: of two things at one spot (two walkers side by side in a file) the first drawn shows,
    // and which that is must not depend on what else was left out.
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // When just one of the two is background, a goes first exactly if b is the background one.
        // The later keys count only between items of the same kind.
        if (a.background != b.background) return b.background;
        if (a.program != b.program) return a.program < b.program;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.distance < b.distance;
    });
    DrawItems(opaque);
    // The sky last of the opaque things, at the far plane: only where nothing else was drawn.
    if (m_settings.sky) DrawSky(camera);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75, where the colour factors would give 0.25 + 0.25 = 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended things are still tested against the opaque depth but leave none of their own, so
    // they cannot hide each other; their look depends on the drawing order instead.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Sprites go down before the blended meshes whatever their distances; each group is sorted
    // only within itself.
    DrawSprites(eye);
    std::sort(blended.begin(), blended.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    DrawItems(blended);
    // glClear obeys the depth mask too: left off, a later clear of the depth buffer would do
    // nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Fills both lists with one item per visible index range. Merged batches go to `opaque` only,
// because the batcher takes no material whose alpha is below kOpaqueAlphaLimit. `sceneHasGround`
// is only ever set to true here, so the caller has to start it at false.
void Renderer::GatherMeshes(const Frustum& frustum, const Vec3& eye, std::vector<DrawItem>& opaque,
                            std::vector<DrawItem>& blended, bool& sceneHasGround) {
    const std::vector<MeshRenderer*>& renderers = RenderRegistry::Get().MeshRenderers();
    // Asked of every renderer before any culling: a ground that is merely out of view still keeps
    // the plain one away.
    for (const MeshRenderer* r : renderers)
        if (OnGround(r->Object())) sceneHasGround = true;
    // Has to run before the loops below: it refreshes the batches and refills m_singles with the
    // renderers that have triangles but were not merged.
    m_batcher.Update(renderers, m_singles);
    m_stats.mergedRenderers = static_cast<int>(m_batcher.MergedRenderers());

    // Members and meshes out of view and faces turned away are left out before they cost the vertex
    // stage, and so is what lies wholly under the plain ground when it is drawn and the eye is above it.
    StaticBatch::View view;
    view.frustum = &frustum;
    view.eye = eye;
    // With a ground in the scene no plain one is drawn, so nothing may be treated as hidden by it.
    if (const Camera* camera = Camera::Main(); camera && !sceneHasGround && eye.y > kPlainGroundY) {
        view.floorY = kPlainGroundY;
        view.floorReach = camera->FarClipPlane();  // as AddPlainGround draws it
    }
    // One list serves all batches: VisibleRanges clears it first, so only its memory carries over.
    std::vector<StaticBatch::Range> ranges;
    for (StaticBatch* batch : m_batcher.Batches()) {
        const Mat4 model = batch->root->LocalToWorld();
        const bool twoSided = DrawnFromBothSides(*batch->material);
        // Returns how many members are out of view, all of them when the whole batch is. No ranges
        // can also mean that the faces in view are all turned away.
        m_stats.meshesCulled += static_cast<int>(batch->VisibleRanges(view, model, !twoSided, ranges));
        if (ranges.empty()) continue;
        // Must come before the vertex array is read below, as the first upload creates it. A batch
        // with nothing to show is not uploaded, and its new data waits until it is seen.
        batch->Upload();
        for (const StaticBatch::Range& range : ranges) {
            DrawItem item;
            item.program = ProgramFor(*batch->material);
            item.material = batch->material.get();
            item.twoSided = twoSided;
            item.texture = m_textures.Get(batch->material->MainTexture(), m_frame);
            item.vao = batch->geometry.vao.Get();
            item.firstIndex = range.firstIndex;
            item.indexCount = range.indexCount;
            item.model = model;
            // The centre of the range's own bounds, which take in each member joined into it, not
            // the centre of the batch.
            item.distance = glm::distance(eye, range.worldBounds.center);
            item.background = batch->background;
            opaque.push_back(item);
        }
        // Counts the batch once, however many ranges it was split into.
        ++m_stats.batchesDrawn;
    }

    for (MeshRenderer* r : m_singles) {
        // Neither pointer needs a test: Update puts a renderer among the singles only after
        // finding its filter and a mesh with indices.
        const std::shared_ptr<Mesh>& mesh = r->Object().GetComponent<MeshFilter>()->GetMesh();
        const Mat4 model = r->Object().LocalToWorld();
        const Bounds world = TransformBounds(mesh->GetBounds(), model);
        if (!view.Sees(world)) {
            ++m_stats.meshesCulled;
            continue;
        }
        const GpuMesh* gpu = m_meshes.Get(mesh, m_frame);
        if (!gpu) continue;
        ++m_stats.meshesDrawn;
        // Each submesh has its own material, so one mesh can land partly in `opaque` and partly in
        // `blended`.
        for (size_t k = 0; k < gpu->subMeshes.size(); ++k) {
            const SubMesh& sub = gpu->subMeshes[k];
            if (sub.indexCount == 0) continue;
            const std::shared_ptr<Material>& material = r->MaterialFor(static_cast<int>(k));
            DrawItem item;
            item.program = ProgramFor(*material);
            item.material = material.get();
            item.twoSided = DrawnFromBothSides(*material);
            item.texture = m_textures.Get(material->MainTexture(), m_frame);
            item.vao = gpu->geometry.vao.Get();
            item.firstIndex = sub.indexStart;
            item.indexCount = sub.indexCount;
            item.model = model;
            item.distance = glm::distance(eye, world.center);
            // Matters only in `opaque`; the blended list is sorted by distance alone.
            item.background = OnGround(r->Object());
            (material->GetColor().a < kOpaqueAlphaLimit ? blended : opaque).push_back(item);
        }
    }
}

// The mesh and material are made on first use and kept in members, because the item holds only a
// bare pointer to the material.
void Renderer::AddPlainGround(const Camera& camera, std::vector<DrawItem>& opaque) {
    if (!m_groundMesh) {
        m_groundMesh = MakeGroundMesh();
        m_groundMaterial = std::make_shared<Material>("plain ground");
        m_groundMaterial->SetShader("voxel");
        m_groundMaterial->SetColor(kPlainGroundColor);
    }
    const GpuMesh* gpu = m_meshes.Get(m_groundMesh, m_frame);
    const Vec3 eye = camera.Object().Position();
    const float reach = camera.FarClipPlane();
    DrawItem item;
    item.program = ProgramId::Voxel;
    item.material = m_groundMaterial.get();
    item.texture = m_textures.White();
    item.vao = gpu->geometry.vao.Get();
    item.indexCount = gpu->subMeshes.front().indexCount;
    // The square follows the eye in x and z, so its edge stays at the far distance: an eye at x =
    // 10 with a reach of 200 gets ground from -190 to 210. GatherMeshes culls by this same extent.
    item.model = glm::scale(glm::translate(Mat4(1.0f), {eye.x, kPlainGroundY, eye.z}), {reach, 1.0f, reach});
    // Added only when nothing else is ground, so it is the one background item and sorts last
    // without a distance.
    item.background = true;
    opaque.push_back(item);
}

// Uniform values stay with the program they were set on, so both mesh programs get them once here
// and DrawItems can switch between them freely.
void Renderer::SetFrameUniforms(const Camera& camera, const Mat4& viewProj) {
    const auto& lights = RenderRegistry::Get().Lights();
    // Only the first registered light is used; without one, fixed colours and kDefaultSunTravel
    // stand in.
    const DirectionalLight* sun = lights.empty() ? nullptr : lights.front();
    // The light gives the way its rays travel; the shaders get the opposite, towards the sun.
    const Vec3 toSun = -glm::normalize(sun ? sun->Direction() : kDefaultSunTravel);
    const Vec3 sunColor = sun ? Rgb(sun->GetColor()) * sun->Intensity() : Vec3(1.0f, 0.96f, 0.9f);
    const Vec3 skyAmbient = sun ? Rgb(sun->Ambient()) : Vec3(0.45f, 0.47f, 0.52f);
    const Vec3 groundAmbient = skyAmbient * kGroundAmbientShare;
    const Rgba bg = camera.BackgroundColor();
    // Moves the background towards white: a share of 0.25 would turn 0.4 into 0.55.
    const Vec3 fogColor = glm::mix(Rgb(bg), Vec3(1.0f), kHorizonWhiteness);
    const Vec3 eye = camera.Object().Position();
    const Vec3 forward = camera.Object().Forward();
    const float far = camera.FarClipPlane();
    for (ProgramId id : {ProgramId::Voxel, ProgramId::Unlit}) {
        const Program& p = m_shaders.Get(id);
        glUseProgram(p.gl.Get());
        glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3fv(p.u.sunDirection, 1, &toSun[0]);
        glUniform3fv(p.u.sunColor, 1, &sunColor[0]);
        glUniform3fv(p.u.skyAmbient, 1, &skyAmbient[0]);
        glUniform3fv(p.u.groundAmbient, 1, &groundAmbient[0]);
        glUniform2f(p.u.occlusion, kOcclusionHeight, kOcclusionDarkest);
        glUniform3fv(p.u.cameraPosition, 1, &eye[0]);
        glUniform3fv(p.u.cameraForward, 1, &forward[0]);
        glUniform3fv(p.u.fogColor, 1, &fogColor[0]);
        // Shares of the far plane, so the fog moves along when the view distance changes.
        glUniform2f(p.u.fog, far * kFogStartShare, far * kFogEndShare);
    }
}

// Draws in the order given and skips program, texture and culling changes that would alter
// nothing; the caller's sorting decides how many remain.
void Renderer::DrawItems(std::vector<DrawItem>& items) {
    ProgramId current = ProgramId::Sky;  // none of the mesh programs
    GLuint boundTexture = 0;
    // Culling is set outright for the first item, so the state left by earlier drawing does not
    // matter.
    bool culling = !items.empty() && !items.front().twoSided;
    (culling ? glEnable : glDisable)(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawItem& item : items) {
        const Program& p = m_shaders.Get(item.program);
        if (item.program != current) {
            glUseProgram(p.gl.Get());
            current = item.program;
            boundTexture = 0;
        }
        if (item.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, item.texture);
            boundTexture = item.texture;
        }
        // True when the current state is the opposite of what the item needs: culling on with a
        // two-sided item, or off with a one-sided one.
        if (culling == item.twoSided) {
            culling = !item.twoSided;
            (culling ? glEnable : glDisable)(GL_CULL_FACE);
        }
        const Rgba c = item.material->GetColor();
        glUniform4f(p.u.color, c.r, c.g, c.b, c.a);
        glUniformMatrix4fv(p.u.model, 1, GL_FALSE, &item.model[0][0]);
        if (p.u.normalMatrix >= 0) {
            // The inverse transpose keeps normals upright on stretched surfaces: under a scale of
            // (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the
            // edge (1, -1, 0), now (2, -1, 0).
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, &normal[0][0]);
        }
        glBindVertexArray(item.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(item.firstIndex * sizeof(uint32_t)));
        ++m_stats.drawCalls;
        m_stats.triangles += static_cast<int64_t>(item.indexCount / 3);
    }
    glBindVertexArray(0);
}

// Turns the sprites into world-space quads in one buffer, lowest sorting order first and farthest
// first within an order, then draws them texture by texture without breaking that order.
void Renderer::DrawSprites(const Vec3& eye) {
    struct Quad {
        SpriteRenderer* renderer;
        float distance;
    };
    std::vector<Quad> quads;
    for (SpriteRenderer* s : RenderRegistry::Get().SpriteRenderers())
        if (s->GetSprite()) quads.push_back({s, glm::distance(eye, s->Object().Position())});
    if (quads.empty()) return;
    std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) {
        if (a.renderer->SortingOrder() != b.renderer->SortingOrder())
            return a.renderer->SortingOrder() < b.renderer->SortingOrder();
        return a.distance > b.distance;
    });

    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    // A stretch of the index buffer drawn with one texture; `first` and `count` are in indices.
    struct Run {
        const Texture* texture;
        GLuint gl;
        size_t first, count;
    };
    std::vector<Run> runs;
    for (const Quad& q : quads) {
        const Sprite& sprite = q.renderer->GetSprite();
        const Vec2 size = Vec2(sprite.rect.width, sprite.rect.height) / kSpritePixelsPerUnit;
        // The pivot is a share of the size and lands on the object's origin: size (2, 4) with
        // pivot (0.5, 0) runs from (-1, 0) to (1, 4).
        const Vec2 lo = -sprite.pivot * size, hi = (Vec2(1.0f) - sprite.pivot) * size;
        const Vec4 uv = sprite.UvRect();
        const Mat4 m = q.renderer->Object().LocalToWorld();
        const Vec3 normal = glm::normalize(glm::mat3(m) * Vec3(0, 0, -1));
        const uint32_t color = PackColor(q.renderer->GetColor());
        // Taken before the four corners are added: the third quad has base 8 and indices 8, 9, 10,
        // 8, 10, 11.
        const auto base = static_cast<uint32_t>(vertices.size());
        const Vec2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
        const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
        for (int i = 0; i < 4; ++i)
            vertices.push_back({Vec3(m * Vec4(corners[i], 0, 1)), normal, uvs[i], color});
        // Only neighbours share a run: textures A, A, B, A make three, since joining the last A to
        // the first two would draw it before B.
        if (runs.empty() || runs.back().texture != sprite.texture.get())
            runs.push_back(
                {sprite.texture.get(), m_textures.Get(sprite.texture, m_frame), indices.size(), 0});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        runs.back().count += 6;
    }
    m_sprites.Upload(vertices, indices);
    const Program& p = m_shaders.Get(ProgramId::Unlit);
    glUseProgram(p.gl.Get());
    const Mat4 identity(1.0f);
    // The corners are already in world space and carry their own colour, so the model matrix is
    // the identity and the uniform colour white.
    glUniformMatrix4fv(p.u.model, 1, GL_FALSE, &identity[0][0]);
    glUniform4f(p.u.color, 1, 1, 1, 1);
    glBindVertexArray(m_sprites.vao.Get());
    for (const Run& run : runs) {
        glBindTexture(GL_TEXTURE_2D, run.gl);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(run.first * sizeof(uint32_t)));
        ++m_stats.drawCalls;
        m_stats.triangles += static_cast<int64_t>(run.count / 3);
    }
    glBindVertexArray(0);
    m_stats.sprites = static_cast<int>(quads.size());
}

}  // namespace vb
